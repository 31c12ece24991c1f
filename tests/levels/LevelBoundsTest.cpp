#include <algorithm>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "crowd/CrowdController.h"
#include "level/TrackLayout.h"
#include "platform/log/RunJournal.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"
#include "tools/InputScript.h"
#include "tools/RunReport.h"

namespace herd::test {
namespace {

using nlohmann::json;

constexpr int kFps = 60;
constexpr long long kStartAt = 30;
constexpr long long kFrames = 60 * kFps;
const glm::vec2 kScreen{1080, 1920};

// Where persons may be: x between the edges' inner faces, z from the ground's start
// to the end wall, y the ground's top.
struct Room {
    float left = 0, right = 0, start = 0, end = 0, ground = 0;
};

Room RoomOf(Scene& scene) {
    Room room;
    SceneObject* track = scene.Find("Track");
    TrackLayout* layout = track ? track->GetComponent<TrackLayout>() : nullptr;
    if (!layout) {
        ADD_FAILURE() << "the level has no Track with a TrackLayout";
        return room;
    }
    auto bounds = [](const Handle<SceneObject>& part) {
        Collider* collider = part.Get() ? part->GetComponent<Collider>() : nullptr;
        if (!collider) ADD_FAILURE() << "a part of the track has no collider";
        return collider ? collider->WorldBounds() : Bounds{};
    };
    room.left = bounds(layout->leftEdge).max.x;
    room.right = bounds(layout->rightEdge).min.x;
    room.start = bounds(layout->ground).min.z;
    room.ground = bounds(layout->ground).max.y;
    room.end = bounds(layout->endWall).min.z;
    return room;
}

// One run as `herdline sim --level N --start-game-at 30 --seconds 60 [--input F]` makes it
// (the same host, frame loop and report), looking through the main camera every 10 frames.
struct LevelRun {
    json report;
    Room room;
    std::vector<std::string> problems;  // persons or track edges found outside the picture
};

// Persons this close to the follow body run in its formation. A carrier caught on a
// block's face stays behind there (the formation does not free it) and leaves the
// picture; that is the crowd's matter, so only the track bounds it.
constexpr float kFormationReach = 4.0f;

// `playing`: before the level's result; the closing view then frames the run up close
// rather than the track's whole width.
void Look(Scene& scene, const Room& room, long long frame, bool playing, std::vector<std::string>& problems) {
    Camera* camera = Camera::Main(scene);
    auto* crowd = GameManager::instance ? dynamic_cast<CrowdController*>(GameManager::instance->PlayerCrowd()) : nullptr;
    RigidBody* follow = crowd ? crowd->FollowBody() : nullptr;
    const std::string when = "frame " + std::to_string(frame) + ": ";
    if (!camera || !follow) {
        problems.push_back(when + "no main camera or player crowd");
        return;
    }
    auto inPicture = [&](glm::vec3 world) {
        glm::vec3 p = camera->WorldToScreenPoint(world, kScreen);
        return p.z > 0 && p.x >= 0 && p.x <= kScreen.x && p.y >= 0 && p.y <= kScreen.y;
    };
    auto text = [](glm::vec3 p) {
        return std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z);
    };
    const glm::vec3 centre = follow->Position();
    if (!inPicture(centre)) problems.push_back(when + "the follow body at " + text(centre) + " is out of the picture");
    for (const Handle<SceneObject>& handle : crowd->PersonList()) {
        SceneObject* person = handle.Get();
        if (!person || !person->ActiveInHierarchy()) continue;
        const glm::vec3 p = person->GetTransform().Position();
        const float tol = 0.05f;
        if (p.x < room.left - tol || p.x > room.right + tol || p.y < room.ground - 0.3f)
            problems.push_back(when + "person off the track at " + text(p));
        if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(centre.x, centre.z)) > kFormationReach) continue;
        if (!inPicture(p + glm::vec3(0, 0.5f, 0))) problems.push_back(when + "person out of the picture at " + text(p));
    }
    // The whole width shows at the crowd's distance, so nobody can run out sideways.
    if (!playing) return;
    for (float x : {room.left, room.right})
        if (!inPicture({x, room.ground, centre.z}))
            problems.push_back(when + "the edge at x " + std::to_string(x) + " is outside the picture at z " +
                               std::to_string(centre.z));
}

LevelRun RunLevel(int level, const InputScript* input) {
    LevelRun run;
    TempDir data;
    std::string error;
    auto host = GameHost::Open(AssetsDir(), data.Path(), error);
    if (!host || !host->Start({{}, level}, error)) {
        ADD_FAILURE() << error;
        return run;
    }
    Runtime& runtime = host->GetRuntime();
    runtime.SetScreenSize(kScreen);
    RunReport report(runtime);
    bool ended = false;
    JournalSubscription results = RunJournal::Subscribe([&](const JournalEntry& e) {
        if (e.kind == "event" && (e.data.at("name") == "OnWin" || e.data.at("name") == "OnLose")) ended = true;
    });
    for (long long i = 0; i < kFrames && !runtime.Failed(); ++i) {
        if (i == kStartAt) EventManager::GameStartEvent();
        if (input && !input->Feed(runtime, i, error)) ADD_FAILURE() << error;
        runtime.Frame(1.0 / kFps);
        report.AfterFrame();
        if (i == 0) run.room = RoomOf(runtime.CurrentScene());
        if (i >= kStartAt && i % 10 == 0) Look(runtime.CurrentScene(), run.room, i, !ended, run.problems);
    }
    EXPECT_FALSE(runtime.Failed()) << runtime.Failure();
    run.report = report.ToJson(kFps);
    return run;
}

// A long slanted line drawn ahead of the crowd, its far end on the right: it pushes
// the crowd toward the right edge.
std::optional<InputScript> SideWallScript(const TempDir& dir) {
    json actions = json::array();
    const long long first = 35, last = 95;
    for (long long f = first; f <= last; ++f) {
        const float t = static_cast<float>(f - first) / static_cast<float>(last - first);
        actions.push_back({{"frame", f}, {f == first ? "down" : "move", {{"world", {-4.5f + 9.0f * t, 9.0f + 6.0f * t}}}}});
    }
    actions.push_back({{"frame", last + 1}, {"up", true}});
    const auto file = dir.Path() / "side_wall.json";
    std::ofstream(file) << actions.dump();
    std::string error;
    auto script = InputScript::Load(file, error);
    EXPECT_TRUE(script) << error;
    return script;
}

void ExpectCrowdPathInside(const LevelRun& run) {
    const json& path = run.report["crowdPath"];
    ASSERT_GT(path.size(), kFrames / 10 - 2);
    const float tol = 0.05f;
    for (const json& point : path) {
        const float x = point["position"][0], y = point["position"][1], z = point["position"][2];
        SCOPED_TRACE(::testing::Message() << "frame " << point["frame"] << ": " << x << ", " << y << ", " << z);
        EXPECT_GE(x, run.room.left - tol);
        EXPECT_LE(x, run.room.right + tol);
        EXPECT_GE(z, run.room.start - tol);
        EXPECT_LE(z, run.room.end + tol) << "past the end wall";
        EXPECT_NEAR(y, run.room.ground + 0.5f, 0.25f) << "the follow body rides just above the ground";
    }
}

std::string FirstFew(const std::vector<std::string>& problems) {
    std::string text;
    for (std::size_t i = 0; i < problems.size() && i < 5; ++i) text += problems[i] + "\n";
    return text;
}

class LevelBoundsTest : public GameTest {};

// The levels of the build list: every scene after the logo and loading scenes.
int LevelCount() {
    std::ifstream in(AssetsDir() / "project.json");
    const json project = json::parse(in, nullptr, false);
    return project.is_object() && project.contains("scenes") ? static_cast<int>(project["scenes"].size()) - 2 : 0;
}

TEST_F(LevelBoundsTest, EveryLevelKeepsTheCrowdOnTheTrackAndInThePicture) {
    const int levels = LevelCount();
    ASSERT_GE(levels, 3) << "the build lists its level scenes";
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        LevelRun run = RunLevel(level, nullptr);
        ExpectCrowdPathInside(run);
        EXPECT_TRUE(run.problems.empty()) << run.problems.size() << " sightings outside, first:\n"
                                          << FirstFew(run.problems);
        EXPECT_LT(run.room.left, -5.0f) << "the levels keep their 12 m width";
        EXPECT_GT(run.room.right, 5.0f);
    }
}

TEST_F(LevelBoundsTest, ACrowdDeflectedSidewaysByADrawnWallStaysOnTheTrackAndInThePicture) {
    TempDir dir;
    std::optional<InputScript> script = SideWallScript(dir);
    ASSERT_TRUE(script);
    LevelRun plain = RunLevel(1, nullptr);
    LevelRun drawn = RunLevel(1, &*script);
    ASSERT_FALSE(drawn.report["walls"].empty()) << "the line became wall pieces";
    auto widest = [](const json& report) {
        float x = -1e9f;
        for (const json& point : report["crowdPath"]) x = std::max(x, point["position"][0].get<float>());
        return x;
    };
    EXPECT_GT(widest(drawn.report), widest(plain.report) + 2.0f) << "the wall sent it toward the right edge";
    ExpectCrowdPathInside(drawn);
    EXPECT_TRUE(drawn.problems.empty()) << drawn.problems.size() << " sightings outside, first:\n"
                                        << FirstFew(drawn.problems);
}

}  // namespace
}  // namespace herd::test
