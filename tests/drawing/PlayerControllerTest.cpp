/*
 * Checks how pointer input becomes a line of wall pieces: where the marker goes, when pieces are
 * laid, how a wide gap is filled, and what ends or limits a line. A test loads the drawing level
 * with its own controller fields, raises the game start event, and drives the pointer over ground
 * points one frame at a time. It then reads the line's pieces, the marker's position, the wall
 * pool, the log or the run journal. With an acceleration of 6 at 60 frames a second, the marker
 * covers a tenth of its remaining gap per frame, and most expected numbers follow from that.
 */
#include <gtest/gtest.h>

#include "core/ConstantContainer.h"
#include "core/EventManager.h"
#include "drawing/DrawingFixture.h"
#include "platform/log/Log.h"
#include "platform/log/RunJournal.h"

namespace herd::test {
namespace {

using nlohmann::json;

class PlayerControllerTest : public GameTest {
protected:
    // Raises the start event after loading, because the controller draws only once the game has
    // started. The returned reference belongs to the loaded scene and lasts no longer than it.
    PlayerController& Start(TestGame& game, json drawing, int walls = 300) {
        game.LoadScene(DrawingLevel(drawing, walls));
        EventManager::GameStartEvent();
        return *game.CurrentScene().Find("Drawing")->GetComponent<PlayerController>();
    }
    glm::vec3 Marker(TestGame& game) { return game.CurrentScene().Find("LineCreator")->GetTransform().Position(); }
    static glm::vec3 Pos(const Handle<SceneObject>& h) { return h->GetTransform().Position(); }

    // Wide clamp, 10 % of the gap per frame at 60 fps, pieces 0.5 apart.
    const json free = {{"lineXPositionClamp", {-100, 100}}, {"lineCreatorAcceleration", 6},
                       {"maxLinePointDistance", 0.5}, {"linePointScale", {0.5, 1, 0.5}}};
};

TEST_F(PlayerControllerTest, OnThePressFrameTheMarkerSitsOnTheRawHitAndOnlyAClampedTargetIsAway) {
    TestGame game;
    PlayerController& drawing = Start(game, {{"maxLinePointDistance", 0.5}, {"lineCreatorAcceleration", 6}});
    PointerDriver pointer(game);
    pointer.Down({1.0f, 0.0f, 5.0f});  // inside the default clamp (1, 1): d is 0, no piece
    EXPECT_NEAR(Marker(game).x, 1.0f, 1e-3f);
    EXPECT_NEAR(Marker(game).z, 5.0f, 1e-3f);
    EXPECT_TRUE(drawing.LinePoints().empty());
    pointer.Up();
    // The marker starts at the raw x of 1.3 and closes a tenth of the 0.3 gap in the same frame,
    // so the piece lies at 1.27. A gap of 0.3 is under the 0.5 limit, so one ordinary piece is
    // laid.
    pointer.Down({1.3f, 0.0f, 8.0f});  // outside: the target is clamped to x = 1, 0.3 away
    ASSERT_EQ(drawing.LinePoints().size(), 1u);
    EXPECT_NEAR(Pos(drawing.LinePoints()[0]).x, 1.3f - 0.3f * 0.1f, 1e-3f);
    EXPECT_FLOAT_EQ(Pos(drawing.LinePoints()[0]).y, 0.0f);
    // However far right the pointer goes, the line closes in on x = 1.
    for (int i = 0; i < 40; ++i) pointer.Move({3.0f + i, 0.0f, 8.0f + 0.02f * i});
    // Closing part of the gap per frame approaches x = 1 from the right without passing it, which
    // gives the two bounds.
    for (const auto& piece : drawing.LinePoints()) {
        EXPECT_GE(Pos(piece).x, 1.0f - 1e-4f);
        EXPECT_LE(Pos(piece).x, 1.3f);
    }
    // After the press and 40 moves the gap in x is about 0.3 * 0.9^41 = 0.004, well inside the
    // tolerance.
    EXPECT_NEAR(Pos(drawing.LinePoints().back()).x, 1.0f, 0.02f);
}

TEST_F(PlayerControllerTest, NothingIsPlacedWhileAFreshLinesTargetIsTooFar) {
    TestGame game;
    PlayerController& drawing = Start(game, free);
    PointerDriver pointer(game);
    pointer.Down({0.0f, 0.0f, 0.0f});
    pointer.Move({0.0f, 0.0f, 3.0f});
    EXPECT_TRUE(drawing.LinePoints().empty()) << "an empty line lays no correction pieces";
    EXPECT_NEAR(Marker(game).z, 0.3f, 1e-3f) << "the marker still closes 10 % of the gap";
    int frames = 0;
    while (drawing.LinePoints().empty() && frames++ < 100) pointer.Move({0.0f, 0.0f, 3.0f});
    // The gap after n frames is 3 * 0.9^n, which first drops under 0.5 at n = 18, so a piece
    // within ten frames would be too early.
    EXPECT_GT(frames, 10);
    EXPECT_LT(glm::distance(Marker(game), glm::vec3(0, 0, 3)), 0.5f);
}

TEST_F(PlayerControllerTest, CorrectionPiecesFillTheGapEvenlyAndTheMarkerJumpsToTheNewest) {
    struct Case {
        float gap;
        float scaleX;
        int pieces;  // correction pieces laid
    };
    // The gap is split into n = floor(gap / scaleX) steps, and the last one, which would land on
    // the target, is not laid, leaving n - 1 pieces. So 3 / 0.5 gives 6 steps and 5 pieces, 2.2 /
    // 0.5 gives 4 and 3, 0.6 / 0.5 gives 1 and 0, and 3 / 10 gives 0 and 0.
    const Case cases[] = {{3.0f, 0.5f, 5}, {0.6f, 0.5f, 0}, {3.0f, 10.0f, 0}, {2.2f, 0.5f, 3}};
    for (const Case& c : cases) {
        TestGame game;
        json fields = free;
        fields["linePointScale"] = {c.scaleX, 1, 0.5};
        PlayerController& drawing = Start(game, fields);
        PointerDriver pointer(game);
        pointer.Down({0.0f, 0.0f, 0.0f});
        pointer.Move({0.0f, 0.0f, 0.2f});  // one ordinary piece: the line's last point L
        ASSERT_EQ(drawing.LinePoints().size(), 1u) << c.gap;
        const glm::vec3 last = Pos(drawing.LinePoints()[0]);
        // Measured from the piece just laid and not from the press point, so the gap is exactly
        // the case's value.
        const glm::vec3 target = last + glm::vec3(0, 0, c.gap);
        pointer.Move(target);
        ASSERT_EQ(drawing.LinePoints().size(), static_cast<std::size_t>(1 + c.pieces)) << c.gap << " " << c.scaleX;
        // May be 0 for the wide scale, but the division by n below is not reached then, as that
        // case expects no pieces.
        const int n = static_cast<int>(std::floor(c.gap / c.scaleX));
        for (int i = 1; i <= c.pieces; ++i)
            EXPECT_NEAR(Pos(drawing.LinePoints()[i]).z, last.z + c.gap * i / n, 1e-3f) << "spacing |D| / n";
        // Holds for the cases without correction pieces too: there the newest piece is still the
        // ordinary one, and the marker sits on it.
        EXPECT_NEAR(Marker(game).z, Pos(drawing.LinePoints().back()).z, 1e-4f);
    }
}

TEST_F(PlayerControllerTest, ALineTakesAtMostOneMorePieceThanItsLimit) {
    TestGame game;
    json fields = free;
    fields["maxWallDrawCount"] = 250;
    // The pool of 300 is larger than the 251 pieces expected, so the line's own limit stops it and
    // not an empty pool.
    PlayerController& drawing = Start(game, fields, 300);
    PointerDriver pointer(game);
    pointer.Down({0.0f, 0.0f, 0.0f});  // ahead of the camera: no piece ends by distance
    pointer.Move({0.0f, 0.0f, 0.2f});
    pointer.Move({0.0f, 0.0f, 150.0f});  // 300 correction steps wanted
    EXPECT_EQ(drawing.LinePoints().size(), 251u);
    EXPECT_EQ(PoolManager::Instance->IdleCount(EPoolObjectTypes::Wall), 300u - 251u) << "the 252nd was never taken";
}

TEST_F(PlayerControllerTest, APressEndsTheActivePiecesOfTheLastLineAndClearsIt) {
    TestGame game;
    PlayerController& drawing = Start(game, free);
    PointerDriver pointer(game);
    pointer.Down({0.0f, 0.0f, 0.0f});
    pointer.Move({0.0f, 0.0f, 0.2f});
    pointer.Move({0.0f, 0.0f, 3.0f});
    // A copy of the handles, because the next press empties the controller's own list.
    std::vector<Handle<SceneObject>> pieces = drawing.LinePoints();
    ASSERT_GE(pieces.size(), 3u);
    // An inactive piece should be passed over, so its special name must survive the press and it
    // must be missing from the journal.
    pieces[1]->SetActive(false);
    pieces[1]->SetName("Asleep");
    pointer.Up();
    std::vector<std::string> ended;  // the journal's names, as the press ends them
    JournalSubscription journal = RunJournal::Subscribe([&](const JournalEntry& e) {
        if (e.kind == "wallEnded") ended.push_back(e.data.at("name"));
    });
    // The press lands on its own target, so the new line has no piece yet and the list reads as
    // empty.
    pointer.Down({5.0f, 0.0f, 5.0f});
    journal.Reset();
    EXPECT_TRUE(drawing.LinePoints().empty());
    for (std::size_t i = 0; i < pieces.size(); ++i)
        EXPECT_EQ(pieces[i]->Name(), i == 1 ? "Asleep" : ConstantContainer::ObjectDebugNames::DEACTIVATED_BY_MOUSE_CLICK);
    EXPECT_FALSE(pieces[0]->GetComponent<WallPiece>()->IsStanding());
    const std::string byPress = ConstantContainer::ObjectDebugNames::DEACTIVATED_BY_MOUSE_CLICK;
    EXPECT_EQ(ended, std::vector<std::string>(pieces.size() - 1, byPress)) << "the one put asleep did not end";
}

TEST_F(PlayerControllerTest, AnEmptyWallPoolWarnsAndPlacesNothing) {
    TestGame game;
    PlayerController& drawing = Start(game, free, 0);
    std::vector<std::string> warnings;
    // The listener writes into a local vector, so it is removed before that vector goes out of
    // scope.
    int id = Log::AddListener([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning) warnings.push_back(text);
    });
    PointerDriver pointer(game);
    pointer.Down({0.0f, 0.0f, 0.0f});
    pointer.Move({0.0f, 0.0f, 0.2f});
    Log::RemoveListener(id);
    EXPECT_TRUE(drawing.LinePoints().empty());
    // One warning and not two: the press frame has no gap to cover and asks for no piece, while
    // the move asks for one.
    EXPECT_EQ(warnings, std::vector<std::string>{"Wall Pool is empty"});
}

TEST_F(PlayerControllerTest, DrawingOnlyRunsBetweenGameStartAndTheEnd) {
    TestGame game;
    // Loads the level directly, as Start would already raise the start event.
    game.LoadScene(DrawingLevel(free));
    PlayerController& drawing = *game.CurrentScene().Find("Drawing")->GetComponent<PlayerController>();
    PointerDriver pointer(game);
    pointer.Down({0.0f, 0.0f, 0.0f});
    pointer.Move({0.0f, 0.0f, 0.2f});
    EXPECT_TRUE(drawing.LinePoints().empty()) << "before the game starts";
    EventManager::GameStartEvent();
    // No frame runs between the two events, so drawing gets no chance to lay a piece while it is
    // allowed.
    EventManager::PlayingEndLevelEvent();
    pointer.Move({0.0f, 0.0f, 0.3f});
    EXPECT_TRUE(drawing.LinePoints().empty()) << "after the finish line";
}

}  // namespace
}  // namespace herd::test
