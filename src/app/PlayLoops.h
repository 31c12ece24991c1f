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

// The game with no display: fixed 1/60 s frames for `seconds` of game time,
// played by the autoplayer (it clicks the start, next-level and retry buttons and
// draws walls; `seed` picks its choices). Draws (headless) only when frames are to
// be written. Returns the exit code.
int RunHeadlessPlay(GameHost& host, const RenderOptions& render, double seconds, std::int32_t seed);

}  // namespace herd
