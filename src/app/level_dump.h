#pragma once
// A level dump: what a level scene really creates when it starts, as one line of JSON.
//
//   {"level":10,"board":"Lv10","reveal":0.5,"copies":{"orange1":[x,y,z],...},
//    "fruits":["apple1",...],"milestone":null}
//
// board: the board component on the object tagged "background" (null without one);
// reveal: the delay after which the reveal component's ShowFruitGlass is due (null without
// a reveal); copies: every object carrying a kind tag, in creation order, at the point
// where the set-up created it; fruits: the set-up component's `fruits` list in order
// (null when the component keeps no list); milestone: the key among "level50",
// "level100", "level150" and "level200" that the start stored "true" under, else null.
// Numbers are rounded to four decimals with trailing zeros left off. Written by the JSON
// library: a name that is no valid UTF-8 has each bad byte written as U+FFFD.
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace fg {

class Runtime;
struct AppOptions;

// Opens "Level<N>" in the runtime (set up with SetUpGame), creating the audio object
// first when there is none, runs the level's first frame and describes the scene. The
// level scene stays open. Throws std::invalid_argument when the catalog has no such level.
std::string DumpLevel(Runtime& runtime, int level);

// One line (newline-terminated) per level from 2 to 400 that the catalog has, in order.
std::string DumpAllLevels(Runtime& runtime);

// The game's option that asks for a level dump; its value (AppOptions::game) is a level
// number or "all".
inline constexpr const char* kDumpLevelOption = "--dump-level";

// fruitglass --dump-level N|all [--seed N] [--assets DIR]: prints the dump of level N (of
// every level) on stdout and returns the exit status: 0, 2 for a level the catalog lacks,
// 1 when the game cannot start (the reason on stderr). The seed is 1 unless given.
int RunLevelDump(const AppOptions& options);

// A number as the dump holds it: rounded to four decimals, written with trailing zeros
// and point left off, no negative zero.
nlohmann::ordered_json DumpNumber(double value);

}  // namespace fg
