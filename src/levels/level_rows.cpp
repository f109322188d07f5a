/*
 * Joins the separate level tables into one sorted list and looks levels up in it.
 */
#include "levels/level_rows.h"

#include <algorithm>
#include <vector>

#include "levels/level_tables.h"

namespace fg {

std::span<const LevelRow> AllLevelRows() {
  // Built on the first call and not changed afterwards, so the spans and row pointers handed out
  // stay valid for later callers.
  static const std::vector<LevelRow> rows = [] {
    std::vector<LevelRow> all;
    for (std::span<const LevelRow> table : {levels::kFirstOfEachBoardRows, levels::kLevels004To018Rows, levels::kLevels019To030Rows,
                                               levels::kLevels032To050Rows, levels::kLevels051To070Rows,
                                               levels::kLevels071To100Rows, levels::kLevels102To130Rows,
                                               levels::kLevels131To160Rows, levels::kLevels161To190Rows,
                                               levels::kLevels191To220Rows, levels::kLevels221To250Rows,
                                               levels::kLevels251To280Rows, levels::kLevels281To310Rows,
                                               levels::kLevels311To340Rows, levels::kLevels341To370Rows,
                                               levels::kLevels371To400Rows}) all.insert(all.end(), table.begin(), table.end());
    // Joining alone does not give level order: the first table already holds 31 and 101, ahead of
    // the lower levels in the next ones. FindLevelRow's binary search depends on this sort.
    std::sort(all.begin(), all.end(), [](const LevelRow& a, const LevelRow& b) { return a.level < b.level; });
    return all;
  }();
  return rows;
}

const LevelRow* FindLevelRow(int level) {
  auto rows = AllLevelRows();
  auto it = std::lower_bound(rows.begin(), rows.end(), level, [](const LevelRow& r, int n) { return r.level < n; });
  // lower_bound stops at the first level not below the one sought, so a search for 1 lands on
  // level 2 and must be refused.
  return it != rows.end() && it->level == level ? &*it : nullptr;
}

}  // namespace fg
