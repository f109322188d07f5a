#include "engine/url.h"

#include <algorithm>
#include <utility>

#include "engine/log.h"

namespace fg {
namespace {

struct UrlState {
  bool allowLaunch = false;
  UrlLauncher launcher;
  std::string last;
};

UrlState& State() {
  static UrlState state;
  return state;
}

bool Acceptable(const std::string& address) {
  static const char* const kSchemes[] = {"https://", "http://", "mailto:"};
  const bool scheme = std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](const char* s) {
    const std::string prefix(s);
    return address.size() > prefix.size() && address.compare(0, prefix.size(), prefix) == 0;
  });
  // Control characters and spaces never belong in an address handed to the system.
  const bool clean = std::all_of(address.begin(), address.end(),
                                 [](char c) { return static_cast<unsigned char>(c) > 0x20 && c != 0x7f; });
  return scheme && clean;
}

}  // namespace

bool OpenUrl(const std::string& address) {
  if (!Acceptable(address)) {
    LogWarning("not opening \"" + address + "\": not a web or mail address");
    return false;
  }
  UrlState& s = State();
  s.last = address;
  if (!s.allowLaunch) {
    LogInfo("would open " + address);
    return true;
  }
  LogInfo("opening " + address);
  std::string why = "the system has no way to open it";
  if (!s.launcher || !s.launcher(address, why)) {
    LogWarning("cannot open " + address + ": " + why);
    return false;
  }
  return true;
}

void AllowUrlLaunch(bool allow) { State().allowLaunch = allow; }
void SetUrlLauncher(UrlLauncher launcher) { State().launcher = std::move(launcher); }
bool UrlLaunchAllowed() { return State().allowLaunch; }
const std::string& LastOpenedUrl() { return State().last; }

}  // namespace fg
