#pragma once
// The time-limit table, assets/catalog/time_limits.json: a limit per board ("boards") and
// per-level overrides ("levels", keyed by level number). Raising it to what the bot's
// plays need, and writing it back in its own layout.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace fg::test {

// The time limit a level needs for a play of `moves` moves: 3 s a move and 20 s more,
// rounded up to the next 10 s.
inline int TimeLimitRule(int moves) { return (moves * 3 + 20 + 9) / 10 * 10; }

struct LevelNeed {
  int level;
  float limit;  // the level's limit as the game reads it now
  int needed;   // what the rule asks for
};

// The table with an override of `needed` for every level whose limit is below it. Limits
// that already meet the rule stay as they are, the board limits stay, nothing is lowered.
inline nlohmann::ordered_json RaiseLimits(nlohmann::ordered_json table, const std::vector<LevelNeed>& needs) {
  nlohmann::ordered_json& levels = table["levels"];
  if (levels.is_null()) levels = nlohmann::ordered_json::object();
  for (const LevelNeed& n : needs)
    if (n.limit < static_cast<float>(n.needed)) levels[std::to_string(n.level)] = n.needed;
  std::vector<std::pair<int, nlohmann::ordered_json>> sorted;
  for (auto it = levels.begin(); it != levels.end(); ++it) sorted.emplace_back(std::stoi(it.key()), it.value());
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  levels = nlohmann::ordered_json::object();
  for (const auto& [level, limit] : sorted) levels[std::to_string(level)] = limit;
  return table;
}

// The table as the file keeps it: the board limits on one line, one level a line.
inline std::string LimitTableText(const nlohmann::ordered_json& table) {
  auto pairs = [](const nlohmann::ordered_json& object, const std::string& separator) {
    std::string out;
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (it != object.begin()) out += separator;
      out += nlohmann::ordered_json(it.key()).dump() + ": " + it.value().dump();
    }
    return out;
  };
  const nlohmann::ordered_json& levels = table.at("levels");
  std::string text = "{\n  \"boards\": {" + pairs(table.at("boards"), ", ") + "},\n  \"levels\": ";
  text += levels.empty() ? "{}" : "{\n    " + pairs(levels, ",\n    ") + "\n  }";
  return text + "\n}\n";
}

}  // namespace fg::test
