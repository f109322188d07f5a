/*
 * Turns the argument list into an AppOptions, or into one error text, and writes the usage from
 * the same table of options, so that what is accepted and what is listed can't drift apart. Each
 * call builds the table afresh from the engine's options and the game's, and parsing then takes
 * two passes: the first reads the values from left to right, the second checks which options may
 * stand together. Nothing is kept between calls. Apart from this, SceneListText condenses a
 * catalog's scene names for an error line.
 */
#include "sdl/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "engine/catalog.h"
#include "sdl/picture_file.h"

namespace fg {
namespace {

// The whole text has to be the number: from_chars stops at the first character it can't use, so
// "12x" leaves ptr short of the end and is refused, as are a leading space, a "+" and a value out
// of T's range. After a refusal `out` may still have changed ("12x" stores 12), so use it only on
// true.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// One command-line option: its name, the shape of its value (none for a switch), what it
// does (and the game's environment variable that does it too), the only options it goes
// with (none: any), and how its value is read.
struct Option {
  std::string name;
  std::string value;
  std::string help;
  std::string variable;
  std::vector<std::string> goesOnlyWith;
  // A reason comes back without the option's name, which ParseAppArguments puts in front:
  // "--frames" and "takes a whole number..." make one sentence.
  std::function<std::string(AppOptions& o, const std::string& value)> read;
};

// The options every game has, in the order the usage lists them.
std::vector<Option> EngineOptions(const GameSetUp& game) {
  return {
      {"--scene", "NAME", "opens the scene NAME instead of the start-up scene", "", {},
       [](AppOptions& o, const std::string& v) {
         o.scene = v;
         return std::string();
       }},
      {"--settings", "FILE", "keeps the settings in FILE instead of the preference folder", "", {},
       [](AppOptions& o, const std::string& v) {
         o.settingsFile = v;
         return std::string();
       }},
      {"--assets", "DIR", "reads the game's assets from DIR", game.assetsVariable, {},
       [](AppOptions& o, const std::string& v) {
         o.assetDir = v;
         return std::string();
       }},
      {"--headless", "", "runs without a window (with --frames or --screenshot)", "", {},
       [](AppOptions& o, const std::string&) {
         o.headless = true;
         return std::string();
       }},
      {"--frames", "N", "runs N frames headless, then stops", "", {},
       [](AppOptions& o, const std::string& v) {
         int n = 0;
         if (!ParseNumber(v, n) || n < 1) return "takes a whole number of frames, at least 1 (not \"" + v + "\")";
         o.frames = n;
         return std::string();
       }},
      {"--screenshot", "FILE.png|FILE.bmp", "writes the last headless frame as a picture", "", {},
       [](AppOptions& o, const std::string& v) {
         const std::filesystem::path file = v;
         // The writer reads the extension in any case (shot.PNG is a PNG).
         if (const std::string extension = LowerExtension(file); extension != ".png" && extension != ".bmp")
           return "writes a .png or a .bmp picture (not \"" + v + "\")";
         o.screenshot = file;
         return std::string();
       }},
      {"--seed", "N", "fixes the random numbers", "", {},
       [](AppOptions& o, const std::string& v) {
         // Being unsigned, it refuses "-1"; the largest seed is 4294967295.
         std::uint32_t n = 0;
         if (!ParseNumber(v, n)) return "takes a whole number (not \"" + v + "\")";
         o.seed = n;
         return std::string();
       }},
      {"--help", "", "prints this list and exits", "", {},
       [](AppOptions& o, const std::string&) {
         o.help = true;
         return std::string();
       }},
      {"--version", "", "prints the program's name and version and exits", "", {},
       [](AppOptions& o, const std::string&) {
         o.version = true;
         return std::string();
       }},
  };
}

// The one table of the program's options: the engine's, with the game's each put before
// the option it names (or at the end).
std::vector<Option> Options(const GameSetUp& game) {
  std::vector<Option> table = EngineOptions(game);
  for (const GameOption& g : game.options) {
    // The search covers game options already inserted, so one may name another that precedes it in
    // game.options. Two that name the same option keep their order, and a name not found gives
    // end().
    const auto at = std::find_if(table.begin(), table.end(), [&](const Option& o) { return o.name == g.before; });
    table.insert(at, Option{g.name, g.value, g.help, g.variable, g.goesOnlyWith, g.read});
  }
  return table;
}

// Names match exactly, so "--seed=5" is not found. The result points into `table` and holds only
// while that vector lives and doesn't grow.
const Option* FindOption(const std::vector<Option>& table, const std::string& name) {
  const std::string wanted = name == "-h" ? "--help" : name;
  for (const Option& option : table)
    if (wanted == option.name) return &option;
  return nullptr;
}

std::string BuildUsage(const GameSetUp& game) {
  const std::vector<Option> table = Options(game);
  auto left = [](const Option& option) {
    return "  " + option.name + (option.value.empty() ? std::string() : " " + option.value);
  };
  std::size_t width = 0;
  // The widest left column plus two spaces sets where the help starts: "  --screenshot
  // FILE.png|FILE.bmp" has 32 characters, which makes the width at least 34.
  for (const Option& option : table) width = std::max(width, left(option).size() + 2);
  std::string out = "usage: " + (game.programName.empty() ? std::string("PROGRAM") : game.programName) + " [OPTION]...\n";
  for (const Option& option : table) {
    std::string line = left(option);
    line.resize(width, ' ');
    line += option.help;
    if (!option.variable.empty()) line += " (also " + option.variable + ")";
    out += line + "\n";
  }
  out += game.usageNote;
  return out;
}

// "--seed N and --assets DIR": the options named, each with the shape of its value.
std::string Listed(const std::vector<Option>& table, const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names come out as "A, B and C", two as "A and B".
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
    if (const Option* o = FindOption(table, names[i]); o && !o->value.empty()) out += " " + o->value;
  }
  return out;
}

}  // namespace

std::string AppUsage(const GameSetUp& game) { return BuildUsage(game); }

bool ReadWholeNumber(const std::string& text, int& out) { return ParseNumber(text, out); }

std::optional<AppOptions> ParseAppArguments(const std::vector<std::string>& args, const GameSetUp& game,
                                            std::string& error) {
  const std::vector<Option> table = Options(game);
  AppOptions o;
  // Pointers into `table`, which must stay unchanged from here on. Comparing them rather than the
  // typed text makes "-h --help" count as the same option given twice.
  std::vector<const Option*> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const Option* option = FindOption(table, a);
    if (!option) {
      error = "unknown argument \"" + a + "\"";
      return std::nullopt;
    }
    if (std::find(seen.begin(), seen.end(), option) != seen.end()) {
      error = option->name + " is given twice";
      return std::nullopt;
    }
    seen.push_back(option);
    std::string value;
    if (!option->value.empty()) {
      // The next argument is the value even if it starts with a dash: "--frames -5" hands "-5" to
      // the option's reader, which refuses it. An empty argument counts as no value.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = option->name + " needs a value";
        return std::nullopt;
      }
      value = args[++i];
    }
    if (std::string why = option->read(o, value); !why.empty()) {
      error = option->name + " " + why;
      return std::nullopt;
    }
  }
  // This waits until all arguments are read, so their order doesn't matter. The rule is one-sided:
  // only an option with a list of its own objects to the others.
  for (const Option* option : seen) {
    if (option->goesOnlyWith.empty()) continue;
    for (const Option* other : seen) {
      const std::vector<std::string>& with = option->goesOnlyWith;
      if (other == option || other->name == "--help" || std::find(with.begin(), with.end(), other->name) != with.end())
        continue;
      error = option->name + " goes only with " + Listed(table, with) + " (not \"" + other->name + "\")";
      return std::nullopt;
    }
  }
  if (o.headless && !o.frames && o.screenshot.empty() && !o.help) {
    error = "--headless alone does nothing: give --frames N, --screenshot FILE or both";
    return std::nullopt;
  }
  return o;
}

std::string SceneListText(const Catalog& catalog) {
  std::map<std::string, std::vector<long>> numbered;
  std::vector<std::pair<std::string, std::string>> parts;  // sort key, text
  for (const std::string& name : catalog.SceneNames()) {
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    // Nine digits fit a long even where it has 32 bits, so stol can't overflow. Without leading
    // zeros, to_string gives back exactly the digits taken off, so stem and number rebuild the
    // catalog's name.
    const std::size_t count = name.size() - digits;
    // A number with a leading zero or too long to read is part of the name.
    if (digits == 0 || count == 0 || count > 9 || name[digits] == '0') {
      parts.emplace_back(name, name);
      continue;
    }
    numbered[name.substr(0, digits)].push_back(std::stol(name.substr(digits)));
  }
  for (auto& [stem, numbers] : numbered) {
    // Sorted as numbers, so that 10 follows 9 and runs can be found by comparing neighbours.
    std::sort(numbers.begin(), numbers.end());
    for (std::size_t i = 0; i < numbers.size();) {
      std::size_t j = i;
      while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
      const std::string first = stem + std::to_string(numbers[i]);
      // i and j are the first and last index of a run, so a difference of 2 means three scenes.
      // For 1, 2, 3, 7, 8 the first run has i = 0 and j = 2 and gives "Level1 to Level3"; the next
      // has i = 3 and j = 4, and names Level7 and Level8 singly.
      if (j - i >= 2) {
        parts.emplace_back(first, first + " to " + stem + std::to_string(numbers[j]));
      } else {
        for (std::size_t k = i; k <= j; ++k) parts.emplace_back(stem + std::to_string(numbers[k]), stem + std::to_string(numbers[k]));
      }
      i = j + 1;
    }
  }
  // Puts runs and single names in one order by the text of the first name, so a part starting at
  // Level12 comes before Level7.
  std::sort(parts.begin(), parts.end());
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : ", ") + part.second;
  return out.empty() ? "none" : out;
}

}  // namespace fg
