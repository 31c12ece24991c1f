#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/log/RunJournal.h"

namespace herd {

class Runtime;

// What a page (or its tests) can read about the running game, from the run journal as it
// happens: the current scene, the level's result, the player crowd's size, how many wall
// pieces were placed, the game's clock and the saved progress. Listens while it lives.
class PageStatus {
public:
    explicit PageStatus(Runtime& runtime);
    PageStatus(const PageStatus&) = delete;
    PageStatus& operator=(const PageStatus&) = delete;

    // {"scene", "buildIndex", "started" (play began in this scene), "result", "crowdSize", "wallsPlaced", "gameTime", "timeScale",
    //  "frames", "level", "coins", "buttons" (the start, next-level and retry buttons on screen
    //  now, by name: their centres in pixels from the bottom left), "screen" (its size in
    //  pixels), "labels" (the world's text labels in view, the crowd's count and the gates'
    //  numbers: [{"text", "at"}], "at" their centres in pixels from the bottom left),
    //  "sound" ({"device": sound reaches a device, "played": effects a voice started}),
    //  "failure" (once the game stopped)}; wallsPlaced and the effects played count the whole session.
    nlohmann::json ToJson() const;

private:
    nlohmann::json LabelsOnScreen() const;
    void Take(const JournalEntry& entry);

    Runtime& runtime_;
    std::string result_ = "running";
    bool started_ = false;
    int crowdSize_ = 0;
    int wallsPlaced_ = 0;
    int soundsPlayed_ = 0;
    JournalSubscription subscription_;  // last: ends first
};

}  // namespace herd
