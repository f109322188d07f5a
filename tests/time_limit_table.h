#pragma once
// The levels' time limits, the "timeLimit" of each level in the level files under
// assets/levels/: raising them to what the bot's plays need, in the file's own text.
#include <cctype>
#include <string>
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

// A level file's text with the limit of every level below its need raised to the need.
// Limits that already meet the rule stay, nothing is lowered, and every other character
// of the text stays where it is.
inline std::string RaiseLimits(std::string text, const std::vector<LevelNeed>& needs) {
  for (const LevelNeed& n : needs) {
    if (n.limit >= static_cast<float>(n.needed)) continue;
    const std::string key = "\"level\": " + std::to_string(n.level);
    std::size_t at = 0;
    for (;; at += key.size()) {
      at = text.find(key, at);
      if (at == std::string::npos) break;
      const std::size_t end = at + key.size();
      if (end < text.size() && !std::isdigit(static_cast<unsigned char>(text[end]))) break;
    }
    if (at == std::string::npos) continue;
    const std::size_t next = text.find("\"level\": ", at + key.size());
    const std::size_t limit = text.find("\"timeLimit\": ", at);
    if (limit == std::string::npos || limit > next) continue;
    const std::size_t from = limit + 13;
    std::size_t to = from;
    while (to < text.size() && (std::isdigit(static_cast<unsigned char>(text[to])) || text[to] == '.')) ++to;
    text.replace(from, to - from, std::to_string(n.needed));
  }
  return text;
}

}  // namespace fg::test
