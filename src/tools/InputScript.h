#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "tools/ScreenClick.h"

namespace herd {

class Runtime;

// Scripted pointer actions for headless runs, by frame:
//   [{"frame": 30, "down": [x, y]}, {"frame": 31, "move": [x, y]}, {"frame": 60, "up": true}]
// in screen pixels with (0, 0) at the bottom left, or with a ground point instead:
//   {"frame": 30, "down": {"world": [x, z]}}  (or "down": true, "world": [x, z])
// meaning the screen point where that ground point appears through the main
// camera at that frame. {"frame": 1, "start": true} clicks the start button
// (or, on a screen without one, raises the game's start event as it would).
// {"frame": F, "hide": true} / {"frame": F, "show": true} tell the social client
// that the game was covered / shown again. {"frame": F, "click": ...} presses on
// frame F and releases on the next; it takes a pixel, a ground point, or the name
// of an object with an active screen element ("click": "Settings": its centre).
class InputScript {
public:
    enum class Kind { Down, Move, Up, StartGame, Click, Hide, Show };
    struct Action {
        long long frame = 0;
        Kind kind = Kind::Move;
        std::optional<glm::vec2> screen;
        std::optional<glm::vec2> world;  // x, z on the ground
        std::string element;             // Click: the name of the element's object
        std::size_t entry = 0;           // its index in the file, for messages
    };

    // Bounds of a script: hours of one action per frame.
    static constexpr std::size_t kMaxActions = 1000000;
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;

    // Nothing, with `error` naming the file and the entry, when the script is bad.
    static std::optional<InputScript> Load(const std::filesystem::path& file, std::string& error);

    // Queues the actions of `frame` on the runtime's pointer; call before that frame runs.
    // False, with `error` naming the file and the entry, when an action cannot apply
    // (a click on an element that is not on the screen then).
    bool Feed(Runtime& runtime, long long frame, std::string& error) const;

    const std::vector<Action>& Actions() const { return actions_; }
    // The first entry whose frame is lower than the one before it ("" when all are in order):
    // such a script still plays, in frame order.
    const std::string& OutOfOrder() const { return outOfOrder_; }
    // One line for the actions a run of `framesRun` frames never reached; "" when it reached all.
    std::string Unplayed(long long framesRun) const;

private:
    std::vector<Action> actions_;  // in frame order
    std::string fileName_;
    std::string outOfOrder_;
    mutable ScreenClicker startClicker_;  // a start press releases on the next frame
};

}  // namespace herd
