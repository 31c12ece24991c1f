#pragma once

#include <cstdint>
#include <optional>

#include "app/RenderOptions.h"

namespace herd {

class GameHost;
class RenderSession;

// The game in a window at real time until the window closes (or the
// --screenshot-after frame count is reached); the start button starts play. While
// the window is hidden and the game paused it draws nothing and sleeps on the
// window's events. With a seed the autoplayer plays in the window as a demo.
// Returns the exit code.
int RunWindowedPlay(GameHost& host, RenderSession& window, std::optional<std::int32_t> autoplaySeed);

// Without `seconds` (or a frame count to write) headless play runs until this many
// level results, within a bound of game time.
constexpr int kHeadlessCampaignLevels = 3;
constexpr double kHeadlessCampaignLimitSeconds = 600.0;

// The game with no display: fixed 1/60 s frames, played by the autoplayer (it
// clicks the start, next-level and retry buttons and draws walls; `seed` picks its
// choices), printing each level's result and coins. Runs `seconds` of game time when
// given, else until three level results. Draws (headless) only when frames are to be
// written. Returns the exit code.
int RunHeadlessPlay(GameHost& host, const RenderOptions& render, std::optional<double> seconds, std::int32_t seed);

}  // namespace herd
