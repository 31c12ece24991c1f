/*
 * Loads scenes by index through the runtime while their files are parsed in the background, and
 * checks which scene ends up current, how a failure is reported and that an unfinished load can be
 * abandoned. The fixture writes a project and its scene files to a temporary directory, and each
 * test builds its games from that. Requests take effect when a frame is stepped, so the tests ask
 * first, step one frame and then look.
 */
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/runtime/Runtime.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before anything reads it.
void WriteJson(const std::filesystem::path& file, const json& doc) { std::ofstream(file) << doc.dump(); }

// A build list of a small scene, a scene large enough that its parse is still
// running when the next line of the test runs, and a file that is not JSON.
class AsyncLoadTest : public GameTest {
protected:
    // Indices into the "scenes" list of project.json written below; the two must keep the same
    // order.
    static constexpr int kSmall = 0, kLarge = 1, kBroken = 2;

    AsyncLoadTest() {
        WriteJson(dir.Path() / "Small.json", {{"name", "Small"}, {"objects", {{{"name", "Only"}}}}});
        json objects = json::array();
        for (int i = 0; i < 20000; ++i)
            objects.push_back({{"name", "Object" + std::to_string(i)}, {"position", {i, 0.5, -i}}, {"active", false}});
        WriteJson(dir.Path() / "Large.json", {{"name", "Large"}, {"objects", objects}});
        // The text breaks off after the open bracket on its second line, which is the line the
        // failure message has to name.
        std::ofstream(dir.Path() / "Broken.json") << "{\"name\": \"Broken\",\n \"objects\": [";
        json project = {{"layers", {{"Default", 0}}},
                        {"tags", {"Untagged"}},
                        {"scenes", {"Small.json", "Large.json", "Broken.json"}}};
        WriteJson(dir.Path() / "project.json", project);
    }

    // Reads the project afresh on each call, because every game takes one over for itself.
    Project MakeProject() {
        std::string error;
        auto project = Project::Load(dir.Path() / "project.json", error);
        if (!project) throw std::runtime_error(error);
        return std::move(*project);
    }

    TempDir dir;
};

TEST_F(AsyncLoadTest, AnAsynchronousLoadBecomesCurrentOnTheNextFrame) {
    TestGame game(MakeProject());
    std::shared_ptr<AsyncLoad> load = game.GetRuntime().LoadSceneAsync(kSmall);
    // The test does not wait for the parse, so this single frame has to see it through.
    game.Frame();
    EXPECT_EQ(game.CurrentScene().Name(), "Small");
    EXPECT_NE(game.CurrentScene().Find("Only"), nullptr);
    EXPECT_TRUE(load->IsDone());
}

TEST_F(AsyncLoadTest, AFileThatIsNotJsonFailsWithItsNameAndPlace) {
    TestGame game(MakeProject());
    // The handle is dropped at once; the failure has to be found on the runtime itself.
    game.GetRuntime().LoadSceneAsync(kBroken);
    game.Frame();
    ASSERT_TRUE(game.GetRuntime().Failed());
    EXPECT_NE(game.GetRuntime().Failure().find("Broken.json: line 2"), std::string::npos)
        << game.GetRuntime().Failure();
}

// Each request replaces the large scene's load while its parse runs; the replaced
// load is dropped at once, so its worker must not write into freed memory.
TEST_F(AsyncLoadTest, ARequestMadeWhileAParseRunsWins) {
    enum class Next { Synchronous, Asynchronous, SceneData };
    for (Next next : {Next::Synchronous, Next::Asynchronous, Next::SceneData}) {
        TestGame game(MakeProject());
        game.GetRuntime().LoadSceneAsync(kLarge);
        std::shared_ptr<AsyncLoad> second;
        switch (next) {
            case Next::Synchronous: game.GetRuntime().LoadScene(kSmall); break;
            case Next::Asynchronous: second = game.GetRuntime().LoadSceneAsync(kSmall); break;
            case Next::SceneData:
                game.GetRuntime().LoadSceneData({{"name", "Small"}, {"objects", json::array()}}, "data.json");
                break;
        }
        game.Frame();
        EXPECT_EQ(game.CurrentScene().Name(), "Small") << static_cast<int>(next);
        EXPECT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
        // Only the asynchronous case has a second handle.
        if (second) {
            EXPECT_TRUE(second->IsDone());
        }
    }
}

// The first block lets go of the load's handle at once, the second keeps it longer than the
// runtime.
TEST_F(AsyncLoadTest, TheRuntimeMayGoWhileAParseRuns) {
    {
        TestGame game(MakeProject());
        game.GetRuntime().LoadSceneAsync(kLarge);
    }
    std::shared_ptr<AsyncLoad> kept;
    {
        TestGame game(MakeProject());
        kept = game.GetRuntime().LoadSceneAsync(kLarge);
    }
    EXPECT_FALSE(kept->IsDone()) << "its scene never came";
    // The handle is released after its runtime has gone, so letting go of it may not reach back
    // into the runtime.
    kept.reset();
}

}  // namespace
}  // namespace herd::test
