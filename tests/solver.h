#pragma once
// A search for a sequence of moves that sorts the fruits of a board.
//
// A state is what each glass holds, bottom first, as kind numbers. A move lifts the top
// fruit of a non-empty glass and drops it on another glass; the drop is accepted on an
// empty glass, or on a glass whose top fruit has the same kind and that holds fewer than
// four. A state is solved when every non-empty glass holds four fruits of one kind.
//
// The search is a weighted best-first search over states (glasses taken as
// interchangeable for the visited set), with the moves that cannot help left out: no
// move out of a glass that holds one kind only into an empty glass, and of several empty
// glasses only the first is tried.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <queue>
#include <string>
#include <unordered_set>
#include <vector>

namespace fg::test {

inline constexpr std::size_t kGlassCapacity = 4;

using GlassStack = std::vector<int>;  // kind numbers, bottom first
using SortState = std::vector<GlassStack>;

struct SortMove {
  int from;
  int to;
  bool operator==(const SortMove&) const = default;
};

inline bool CanMove(const SortState& s, int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= static_cast<int>(s.size()) || to >= static_cast<int>(s.size()))
    return false;
  const GlassStack& a = s[from];
  const GlassStack& b = s[to];
  if (a.empty()) return false;
  return b.empty() || (b.back() == a.back() && b.size() < kGlassCapacity);
}

// The state after a move (which must be allowed).
inline SortState Apply(SortState s, SortMove m) {
  s[m.to].push_back(s[m.from].back());
  s[m.from].pop_back();
  return s;
}

inline bool IsSolved(const SortState& s) {
  for (const GlassStack& g : s) {
    if (g.empty()) continue;
    if (g.size() != kGlassCapacity) return false;
    if (std::any_of(g.begin(), g.end(), [&](int k) { return k != g.front(); })) return false;
  }
  return true;
}

// Numbers the kinds of glasses given as names (e.g. kind tags), in order of appearance.
inline SortState StateFromNames(const std::vector<std::vector<std::string>>& glasses) {
  std::map<std::string, int> numbers;
  SortState s;
  for (const auto& g : glasses) {
    GlassStack stack;
    for (const std::string& name : g) stack.push_back(numbers.emplace(name, static_cast<int>(numbers.size())).first->second);
    s.push_back(std::move(stack));
  }
  return s;
}

namespace detail {

inline bool Uniform(const GlassStack& g) {
  return std::all_of(g.begin(), g.end(), [&](int k) { return k == g.front(); });
}

// An estimate of the moves left: every fruit above the run of one kind at the bottom of
// its glass has to move, and of several glasses whose bottom runs share a kind all but
// one have to be emptied.
inline int MovesLeft(const SortState& s) {
  int moves = 0;
  std::map<int, int> runsOfKind;
  for (const GlassStack& g : s) {
    if (g.empty()) continue;
    std::size_t run = 1;
    while (run < g.size() && g[run] == g[0]) ++run;
    moves += static_cast<int>(g.size() - run);
    if (++runsOfKind[g[0]] > 1) moves += static_cast<int>(run);
  }
  return moves;
}

inline std::string Key(const SortState& s) {
  std::vector<std::string> glasses;
  for (const GlassStack& g : s) {
    std::string text;
    for (int k : g) text += static_cast<char>('A' + k);
    glasses.push_back(std::move(text));
  }
  std::sort(glasses.begin(), glasses.end());
  std::string key;
  for (const std::string& g : glasses) key += g + '|';
  return key;
}

inline std::vector<SortMove> UsefulMoves(const SortState& s) {
  std::vector<SortMove> onFruit, intoEmpty;
  int firstEmpty = -1;
  for (int i = 0; i < static_cast<int>(s.size()); ++i)
    if (s[i].empty()) {
      firstEmpty = i;
      break;
    }
  for (int from = 0; from < static_cast<int>(s.size()); ++from) {
    const GlassStack& a = s[from];
    if (a.empty() || (a.size() == kGlassCapacity && Uniform(a))) continue;
    for (int to = 0; to < static_cast<int>(s.size()); ++to)
      if (!s[to].empty() && CanMove(s, from, to)) onFruit.push_back({from, to});
    if (firstEmpty >= 0 && !Uniform(a)) intoEmpty.push_back({from, firstEmpty});
  }
  onFruit.insert(onFruit.end(), intoEmpty.begin(), intoEmpty.end());
  return onFruit;
}

}  // namespace detail

// A move sequence from `start` to a solved state, or nothing when the search finds none
// within `maxStates` visited states.
inline std::optional<std::vector<SortMove>> Solve(const SortState& start, std::size_t maxStates = 2'000'000) {
  struct Node {
    SortState state;
    int parent;
    SortMove move;
    int depth;
  };
  struct Entry {
    int cost;
    std::uint64_t order;
    int node;
    bool operator>(const Entry& o) const { return cost != o.cost ? cost > o.cost : order > o.order; }
  };
  constexpr int kWeight = 3;  // leans towards states near the goal: fast, not shortest

  std::vector<Node> nodes{{start, -1, {-1, -1}, 0}};
  std::unordered_set<std::string> seen{detail::Key(start)};
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  std::uint64_t order = 0;
  open.push({kWeight * detail::MovesLeft(start), order++, 0});
  while (!open.empty()) {
    const int at = open.top().node;
    open.pop();
    if (IsSolved(nodes[at].state)) {
      std::vector<SortMove> moves;
      for (int n = at; nodes[n].parent >= 0; n = nodes[n].parent) moves.push_back(nodes[n].move);
      std::reverse(moves.begin(), moves.end());
      return moves;
    }
    for (SortMove m : detail::UsefulMoves(nodes[at].state)) {
      SortState next = Apply(nodes[at].state, m);
      if (!seen.insert(detail::Key(next)).second) continue;
      if (seen.size() > maxStates) return std::nullopt;
      const int depth = nodes[at].depth + 1;
      open.push({depth + kWeight * detail::MovesLeft(next), order++, static_cast<int>(nodes.size())});
      nodes.push_back({std::move(next), at, m, depth});
    }
  }
  return std::nullopt;
}

}  // namespace fg::test
