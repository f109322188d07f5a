#pragma once
// What the game's rewarded-video listeners write to the log.

namespace fg {

// Logged by every rewarded-video listener when a video fails.
inline constexpr const char* kAdFailedWarning = "The ad did not finish due to an error.";

}  // namespace fg
