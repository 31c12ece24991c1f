#pragma once

#include <optional>
#include <string>

#include "app/ScreenClick.h"
#include "platform/log/RunJournal.h"

namespace herd {

class Runtime;

// Plays through levels with screen clicks by name, drawing nothing: presses the
// start button once it is on the screen in each new scene, and 30 frames after a
// win the next-level button, after a loss the retry button (each as soon as it is
// there from then on). Listens to the run journal from construction.
class Autoplayer {
public:
    explicit Autoplayer(Runtime& runtime);
    Autoplayer(const Autoplayer&) = delete;
    Autoplayer& operator=(const Autoplayer&) = delete;

    // Queues this frame's press or release; call before each frame runs.
    void BeforeFrame();

    static constexpr long long kFramesAfterResult = 30;

private:
    void Take(const JournalEntry& entry);
    void Want(std::string name, long long fromFrame);

    Runtime& runtime_;
    ScreenClicker clicker_;
    std::string wanted_;  // the element to click next; empty for none
    long long wantedFrom_ = 0;
    JournalSubscription subscription_;  // last: ends first
};

}  // namespace herd
