/*
 * Checks the pointer's state frame by frame. Moves, presses and releases are queued at any time,
 * and BeginFrame applies them together, after which the flags, the position and the frame's events
 * describe that frame. A captured gesture is hidden from the flags and the position until its
 * release, though its events stay listed. The last test runs real game frames to show where in a
 * frame the queue is applied.
 */
#include <gtest/gtest.h>

#include "platform/input/Pointer.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

// What a frame should show: down and up hold only in the frame where the change happened, while
// held covers the frames from press to release.
struct State {
    bool down, held, up;
};

void ExpectState(const Pointer& p, State s, const char* when) {
    EXPECT_EQ(p.WentDown(), s.down) << when;
    EXPECT_EQ(p.Held(), s.held) << when;
    EXPECT_EQ(p.WentUp(), s.up) << when;
}

TEST(Pointer, APressLastsFromTheFrameItWentDownToTheFrameItWentUp) {
    Pointer p;
    p.BeginFrame();
    ExpectState(p, {false, false, false}, "idle");
    p.QueueDown({10, 20});
    p.BeginFrame();
    ExpectState(p, {true, true, false}, "frame it went down");
    EXPECT_EQ(p.Position(), glm::vec2(10, 20));
    p.QueueMove({30, 40});
    p.BeginFrame();
    ExpectState(p, {false, true, false}, "held");
    EXPECT_EQ(p.Position(), glm::vec2(30, 40));
    p.QueueUp();
    p.BeginFrame();
    ExpectState(p, {false, false, true}, "frame it went up");
    EXPECT_EQ(p.Position(), glm::vec2(30, 40)) << "the last position stays";
    p.BeginFrame();
    ExpectState(p, {false, false, false}, "after");
}

TEST(Pointer, ADownAndUpInOneFrameStillReportsOnePress) {
    Pointer p;
    p.QueueDown({5, 5});
    p.QueueMove({6, 6});
    p.QueueUp();
    p.BeginFrame();
    // Held is true although the pointer is up again by the end of the frame, so code that looks
    // only at Held still notices the tap.
    ExpectState(p, {true, true, true}, "tap within one frame");
    EXPECT_EQ(p.Position(), glm::vec2(6, 6));
    p.BeginFrame();
    ExpectState(p, {false, false, false}, "next frame");
    // A second down while held is not a new press; an up while released is no release.
    p.QueueDown({1, 1});
    // Uses up the first press's own frame, so that the next frame shows what the second down does
    // by itself.
    p.BeginFrame();
    p.QueueDown({2, 2});
    p.BeginFrame();
    ExpectState(p, {false, true, false}, "repeated down");
    p.QueueUp();
    p.QueueUp();
    p.BeginFrame();
    ExpectState(p, {false, false, true}, "repeated up");
}

TEST(Pointer, ACapturedGestureIsHiddenFromItsPressThroughItsRelease) {
    Pointer p;
    // Gives the game's pointer a known place before the gesture, so that (1, 1) later proves the
    // captured positions did not reach it.
    p.QueueMove({1, 1});
    p.BeginFrame();
    p.QueueDown({10, 10});
    p.QueueDown({12, 12});  // while held: a move
    p.BeginFrame();
    ASSERT_EQ(p.FrameEvents().size(), 2u);
    EXPECT_EQ(p.FrameEvents()[1].kind, PointerEvent::Kind::Move);
    // Called after BeginFrame, yet it works on the frame already begun: the press just applied
    // disappears from the flags, and the position goes back to (1, 1).
    p.CaptureGesture(0);
    ExpectState(p, {false, false, false}, "captured press");
    EXPECT_EQ(p.Position(), glm::vec2(1, 1)) << "the game's pointer stays where it last saw it";
    p.QueueMove({20, 20});
    p.BeginFrame();
    ExpectState(p, {false, false, false}, "captured move");
    EXPECT_EQ(p.Position(), glm::vec2(1, 1));
    // Its release and a fresh press in one frame: only the fresh press shows.
    p.QueueUp();
    p.QueueUp();
    // The first up ends the captured gesture and the second finds nothing held, so only this down
    // is seen by the game. WentUp stays false because the release belonged to the hidden gesture.
    p.QueueDown({30, 30});
    p.BeginFrame();
    ExpectState(p, {true, true, false}, "release of the captured press, then a new one");
    EXPECT_EQ(p.Position(), glm::vec2(30, 30));
    ASSERT_EQ(p.FrameEvents().size(), 2u) << "the second up, while released, is dropped";
    EXPECT_EQ(p.FrameEvents()[0].kind, PointerEvent::Kind::Up);
    EXPECT_EQ(p.FrameEvents()[0].position, glm::vec2(20, 20)) << "released where the pointer was";
    p.QueueUp();
    p.BeginFrame();
    ExpectState(p, {false, false, true}, "the new press was not captured");
}

class PointerInFrames : public GameTest {};

TEST_F(PointerInFrames, EventsQueuedBetweenFramesApplyAtTheStartOfTheNext) {
    TestGame game;
    Runtime& runtime = game.GetRuntime();
    int samples = 0;
    // The sampler runs once in each frame, before the queue is applied. The press it queues on its
    // second call therefore shows in that same second frame, and the third frame sees it only as
    // held.
    runtime.SetInputSampler([&] {
        if (++samples == 2) runtime.GetPointer().QueueDown({100, 200});
    });
    game.Frame();
    EXPECT_FALSE(runtime.GetPointer().Held());
    game.Frame();
    EXPECT_TRUE(runtime.GetPointer().WentDown()) << "queued by the sampler of this frame";
    game.Frame();
    EXPECT_FALSE(runtime.GetPointer().WentDown());
    EXPECT_TRUE(runtime.GetPointer().Held());
    EXPECT_EQ(runtime.ScreenSize(), glm::vec2(1080, 1920)) << "the default portrait screen";
}

}  // namespace
}  // namespace herd::test
