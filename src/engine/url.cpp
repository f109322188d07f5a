/*
 * Checks an address against a short list of schemes, records it, then hands it to the platform's
 * launcher if there is one, logging as it goes.
 */
#include "engine/url.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/platform.h"

namespace fg {
namespace {

// The last address accepted.
std::string& Last() {
  static std::string last;
  return last;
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
  // Recorded before the launch is tried, so LastOpenedUrl gives this address even when the launch
  // fails; a refused address leaves the earlier one in place.
  Last() = address;
  const UrlLauncher& launch = CurrentPlatform().openUrl;
  if (!launch) {
    LogInfo("would open " + address);
    return true;
  }
  LogInfo("opening " + address);
  // Stands as the logged reason when the launcher fails without giving one of its own.
  std::string why = "the system has no way to open it";
  if (!launch(address, why)) {
    LogWarning("cannot open " + address + ": " + why);
    return false;
  }
  return true;
}

const std::string& LastOpenedUrl() { return Last(); }

}  // namespace fg
