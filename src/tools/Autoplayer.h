#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/log/RunJournal.h"
#include "platform/runtime/Random.h"
#include "platform/scene/Handle.h"
#include "tools/ScreenClick.h"

namespace herd {

class Runtime;
class SceneObject;

// Plays through levels as a person would, only through the pointer: presses the
// start button once it is on the screen in each new scene, and 30 frames after a
// win the next-level button, after a loss the retry button. During play it looks
// at what lies ahead of the player crowd (gates, obstacles, blocks, enemies,
// neutral crowds), picks the lane that pays best for the nearest of them and, when
// that is not the lane the crowd runs in, draws one slanted wall over a few frames
// to turn the crowd there. Listens to the run journal from construction.
class Autoplayer {
public:
    // How a less careful player falls short of the autoplayer; the defaults are none.
    struct Flaws {
        int strokesPerLevel = -1;               // strokes drawn in a level before it stops; below 0 no limit
        int strokesPerChoice = 2;               // strokes for one choice (the second mends the first)
        float noticeNearest = 16.0f;            // how near ahead a choice is seen, drawn between these
        float noticeFarthest = 16.0f;           //   for each choice (nearer: a later, steeper turn)
        float shortestStroke = 1.0f;            // share of the planned stroke drawn, at least this
        float wrongSideChance = 0.0f;           // chance a stroke turns the crowd the other way
    };

    // The seed picks among lanes of equal worth and varies where strokes start.
    explicit Autoplayer(Runtime& runtime, std::int32_t seed = 1);
    Autoplayer(Runtime& runtime, std::int32_t seed, const Flaws& flaws);
    Autoplayer(const Autoplayer&) = delete;
    Autoplayer& operator=(const Autoplayer&) = delete;

    // Queues this frame's press, move or release; call before each frame runs.
    void BeforeFrame();

    static constexpr long long kFramesAfterResult = 30;

    // Something ahead on the track, as the crowd's lane choice sees it.
    struct Element {
        Handle<const SceneObject> object;
        float z = 0.0f;                  // nearest edge along the track
        float minX = 0.0f, maxX = 0.0f;  // the stretch of the track's width it takes
        float worth = 0.0f;              // persons won (above 0) or lost (below) by running into it
        float margin = 0.0f;             // how far inside (worth above 0) or clear of it the crowd's middle runs
    };

private:
    void Take(const JournalEntry& entry);
    void Want(std::string name, long long fromFrame);
    void Steer();
    void PlanStroke(float fromX, float toX, float crowdZ, float beforeZ);
    void FeedStroke();
    bool Decided(const SceneObject& object) const;
    int StrokesFor(const SceneObject& object) const;

    bool Flawless() const;
    void DrawNotice();

    Runtime& runtime_;
    Random random_;
    Flaws flaws_;
    float noticeAt_ = 16.0f;  // how near the next choice must come before it is weighed
    int strokesDrawn_ = 0;    // in this level
    ScreenClicker clicker_;
    std::string wanted_;  // the element to click next; empty for none
    long long wantedFrom_ = 0;
    bool playing_ = false;           // the game started and no result or end run yet
    std::vector<glm::vec2> stroke_;  // ground points (x, z), one a frame; empty between strokes
    std::size_t strokeAt_ = 0;
    long long quietUntil_ = 0;                     // no new decision before this frame
    std::vector<Handle<const SceneObject>> decided_;     // elements the crowd's lane is settled for
    std::vector<Handle<const SceneObject>> strokesFor_;  // the nearest element of each stroke drawn
    JournalSubscription subscription_;             // last: ends first
};

}  // namespace herd
