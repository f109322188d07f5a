#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "app/game.h"
#include "app/level_dump.h"

namespace {

template <class T>
bool ParseWhole(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

int BadDumpArguments(const std::string& message) {
  std::fprintf(stderr, "fruitglass: %s\n", message.c_str());
  std::fputs("usage: fruitglass --dump-level N|all [--seed N]\n", stderr);
  return 2;
}

// fruitglass --dump-level N|all [--seed N]: what a level scene creates at its start, one JSON
// line a level. The seed is 1 unless given.
int DumpLevels(const std::vector<std::string>& args) {
  std::optional<std::string> which;
  std::uint32_t seed = 1;
  bool seeded = false;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string& a = args[i];
    if (a != "--dump-level" && a != "--seed")
      return BadDumpArguments("--dump-level goes only with --seed N (not \"" + a + "\")");
    if (i + 1 >= args.size() || args[i + 1].empty()) return BadDumpArguments(a + " needs a value");
    const std::string& v = args[i + 1];
    if ((a == "--dump-level" && which) || (a == "--seed" && seeded))
      return BadDumpArguments(a + " is given twice");
    if (a == "--dump-level") {
      which = v;
    } else {
      if (!ParseWhole(v, seed)) return BadDumpArguments("--seed takes a whole number (not \"" + v + "\")");
      seeded = true;
    }
  }

  if (!which) return BadDumpArguments("--dump-level needs a value");
  int level = 0;
  if (*which != "all" && !ParseWhole(*which, level))
    return BadDumpArguments("--dump-level takes a level number or \"all\" (not \"" + *which + "\")");

  fg::SetLogQuiet(true);
  fg::RuntimeOptions options;
  options.headless = true;
  options.seed = seed;
  try {
    fg::Runtime runtime(options);
    fg::SetUpGame(runtime);
    if (*which == "all") {
      std::fputs(fg::DumpAllLevels(runtime).c_str(), stdout);
    } else {
      std::printf("%s\n", fg::DumpLevel(runtime, level).c_str());
    }
    return 0;
  } catch (const std::invalid_argument& e) {  // a level the catalog lacks
    std::fprintf(stderr, "fruitglass: --dump-level: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fruitglass: %s\n", e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  if (std::find(args.begin(), args.end(), "--dump-level") != args.end()) return DumpLevels(args);
  return fg::AppMain(argc, argv, fg::TheGame());
}
