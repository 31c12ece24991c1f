/*
 * Checks the object pool: how it fills each kind from a template, in what order it hands objects
 * out, and how it reacts to an empty queue, a second pool in the scene or a template it cannot
 * use. The fixture writes small templates into a temporary assets folder and builds a project that
 * points there, and each test creates its own game from that project. Scene descriptions are
 * assembled from default pool fields plus the overrides of a test. Results are read from the idle
 * counts, the holders' children, the log and the runtime's failure text.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "drawing/HitParticleController.h"
#include "drawing/PoolManager.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

class PoolManagerTest : public GameTest {
protected:
    // The templates must be on disk before a scene with a pool loads. They hold a named root with
    // one child and list no components.
    PoolManagerTest() {
        std::filesystem::create_directories(assets.Path() / "templates");
        for (const char* name : {"Piece", "Person", "Burst"})
            std::ofstream(assets.Path() / "templates" / (std::string(name) + ".json"))
                << json{{"name", name}, {"children", {{{"name", "Part"}}}}}.dump();
    }
    // The folder is set on the project before a game is made from it.
    Project MakeProject() {
        Project project = GameProject();
        project.SetAssetsDir(assets.Path());
        return project;
    }
    // The four sizes differ, so a count read from the wrong queue would show. Both particle kinds
    // share one template, which leaves the holder and the name prefix to tell them apart.
    static json Pool(json overrides = json::object()) {
        json pool = {{"type", "PoolManager"},
                     {"wallPieceHolder", "Holders/Walls"},
                     {"characterHolder", "Holders/Persons"},
                     {"hitParticleHolder", "Holders/Hits"},
                     {"gateParticleHolder", "Holders/Gates"},
                     {"wallPieceTemplate", "Piece"},
                     {"characterTemplate", "Person"},
                     {"hitParticleTemplate", "Burst"},
                     {"gateParticleTemplate", "Burst"},
                     {"wallPoolSize", 3},
                     {"characterPoolSize", 4},
                     {"hitParticlePoolSize", 2},
                     {"gateParticlePoolSize", 1}};
        // A key present in both takes the override's value; the other defaults stay.
        pool.update(overrides);
        return pool;
    }
    // Inside the fixture this name hides the scene type, which is why a test has to write
    // herd::Scene for the type.
    static json Scene(json extraObjects = json::array(), json poolOverrides = json::object()) {
        json objects = {{{"name", "Holders"},
                         {"children", {{{"name", "Walls"}}, {{"name", "Persons"}}, {{"name", "Hits"}}, {{"name", "Gates"}}}}},
                        {{"name", "Pool"}, {"components", {Pool(poolOverrides)}}}};
        // Extra objects go after the pool, so a second pool in them comes later in the scene's
        // list.
        for (auto& o : extraObjects) objects.push_back(o);
        return {{"name", "Pools"}, {"objects", objects}};
    }

    // Belongs to the fixture, so the folder outlives the games, which are local to the test
    // bodies.
    TempDir assets;
};

TEST_F(PoolManagerTest, FillsEveryKindUnderItsHolderInItsStartingState) {
    TestGame game(MakeProject());
    game.LoadScene(Scene());
    herd::Scene& scene = game.CurrentScene();
    PoolManager& pool = *PoolManager::Instance;
    EXPECT_EQ(pool.IdleCount(EPoolObjectTypes::Wall), 3u);
    EXPECT_EQ(pool.IdleCount(EPoolObjectTypes::Person), 4u);
    EXPECT_EQ(pool.IdleCount(EPoolObjectTypes::HitParticle), 2u);
    EXPECT_EQ(pool.IdleCount(EPoolObjectTypes::GateParticle), 1u);
    SceneObject& persons = *scene.Find("Holders/Persons");
    ASSERT_EQ(persons.ChildCount(), 4);
    // The index in the name follows the order of the children. Idle persons are inactive and
    // parked at y = -100.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(persons.Child(i)->Name(), "Person_" + std::to_string(i));
        EXPECT_FALSE(persons.Child(i)->ActiveSelf());
        EXPECT_EQ(persons.Child(i)->GetTransform().Position(), glm::vec3(0, -100, 0));
    }
    EXPECT_EQ(scene.Find("Holders/Hits")->Child(1)->Name(), "Hit_Particle_1");
    // Particle objects wait in an active state, unlike persons and wall pieces.
    EXPECT_TRUE(scene.Find("Holders/Hits")->Child(1)->ActiveSelf());
    EXPECT_EQ(scene.Find("Holders/Gates")->Child(0)->Name(), "Gate_Particle_0");
    EXPECT_FALSE(scene.Find("Holders/Walls")->Child(0)->ActiveSelf());
    EXPECT_EQ(pool.CharacterHolder(), &persons);
}

TEST_F(PoolManagerTest, HandsOutOldestIdleFirstAndGivesNothingForNone) {
    TestGame game(MakeProject());
    game.LoadScene(Scene());
    PoolManager& pool = *PoolManager::Instance;
    SceneObject* first = pool.GetObjectFormPool(EPoolObjectTypes::Person);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "Person_0");
    EXPECT_FALSE(first->ActiveSelf()) << "the pool does not activate what it hands out";
    // Goes to the back of the queue, so the drain below yields 1, 2, 3 and then 0.
    pool.ReinsertObjectToPool(EPoolObjectTypes::Person, *first);
    std::vector<std::string> order;
    while (SceneObject* p = pool.GetObjectFormPool(EPoolObjectTypes::Person)) order.push_back(p->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"Person_1", "Person_2", "Person_3", "Person_0"}));

    std::vector<std::string> lines;
    int id = Log::AddListener([&](LogLevel, const std::string& text) { lines.push_back(text); });
    // The person queue was drained above, so these requests cover a kind without a queue, a value
    // outside the known kinds, and a known kind that has run out. They all give null and log no
    // line.
    EXPECT_EQ(pool.GetObjectFormPool(EPoolObjectTypes::None), nullptr);
    EXPECT_EQ(pool.GetObjectFormPool(static_cast<EPoolObjectTypes>(9)), nullptr);
    EXPECT_EQ(pool.GetObjectFormPool(EPoolObjectTypes::Person), nullptr);
    pool.ReinsertObjectToPool(EPoolObjectTypes::None, *first);
    Log::RemoveListener(id);
    EXPECT_TRUE(lines.empty()) << "only the wall pool reports running out";
}

TEST_F(PoolManagerTest, AnEmptyWallPoolWarnsOnEveryRequest) {
    TestGame game(MakeProject());
    game.LoadScene(Scene(json::array(), {{"wallPoolSize", 0}}));
    std::vector<std::pair<LogLevel, std::string>> lines;
    int id = Log::AddListener([&](LogLevel level, const std::string& text) { lines.emplace_back(level, text); });
    // Two requests must give two lines, which shows that the warning is not limited to the first
    // time.
    EXPECT_EQ(PoolManager::Instance->GetObjectFormPool(EPoolObjectTypes::Wall), nullptr);
    EXPECT_EQ(PoolManager::Instance->GetObjectFormPool(EPoolObjectTypes::Wall), nullptr);
    Log::RemoveListener(id);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::make_pair(LogLevel::Warning, std::string("Wall Pool is empty")));
}

TEST_F(PoolManagerTest, ASecondPoolRemovesItselfAndMakesNothing) {
    TestGame game(MakeProject());
    game.LoadScene(Scene({{{"name", "SecondPool"}, {"components", {Pool()}}}}));
    EXPECT_EQ(game.CurrentScene().Find("SecondPool"), nullptr);
    EXPECT_EQ(&PoolManager::Instance->Object(), game.CurrentScene().Find("Pool"));
    // Both pools name the same holders, so a second fill would leave 8 persons here and not 4.
    EXPECT_EQ(game.CurrentScene().Find("Holders/Persons")->ChildCount(), 4);
}

TEST_F(PoolManagerTest, ATemplateItCannotFillStopsTheRunWithOneLineNamingIt) {
    // Copies of a burst carrying a GameManager remove themselves: the scene keeps one already.
    std::ofstream(assets.Path() / "templates" / "ManagedBurst.json")
        << json{{"name", "ManagedBurst"}, {"components", {{{"type", "GameManager"}}}}}.dump();
    // The text parses as JSON; it is building an object from it that is expected to fail.
    std::ofstream(assets.Path() / "templates" / "Broken.json") << R"({"name": "Broken", "colour": 1})";
    struct Case {
        const char* field;
        const char* templateName;
        const char* holder;
        const char* why;
    };
    // The second reason stops at the open bracket because the builder's own message follows there,
    // and the check compares only the beginning of the line.
    const Case cases[] = {
        {"hitParticleTemplate", "ManagedBurst", "Holders/Hits",
         "each copy of template \"ManagedBurst\" removed itself on creation (it carries a manager the scene keeps "
         "one of); the pool holds 0 of 2"},
        {"wallPieceTemplate", "Broken", "Holders/Walls", "template \"Broken\" does not build ("},
    };
    for (const Case& c : cases) {
        TestGame game(MakeProject());
        std::vector<std::string> errors;
        int id = Log::AddListener([&](LogLevel level, const std::string& text) {
            // Searching backwards from position 0 can match only at the start, so this keeps just
            // the errors that begin with the pool's prefix.
            if (level == LogLevel::Error && text.rfind("POOL: ", 0) == 0) errors.push_back(text);
        });
        json scene = Scene(json::array(), {{c.field, c.templateName}});
        // Placed first so that the scene already has its GameManager when the pool creates copies
        // that carry another.
        scene["objects"].insert(scene["objects"].begin(),
                                json{{"name", "Managers"}, {"components", {{{"type", "GameManager"}}}}});
        game.LoadScene(scene);
        Log::RemoveListener(id);
        const std::string start = std::string("POOL: Pool: PoolManager.") + c.field + ": " + c.why;
        ASSERT_EQ(errors.size(), 1u) << c.templateName;
        EXPECT_EQ(errors[0].substr(0, start.size()), start);
        // The runtime must stop with the very text that was logged, so the log and the failure
        // cannot disagree.
        EXPECT_EQ(game.GetRuntime().Failure(), errors[0]);
        // The removed copies and what the pool would have added to them are gone by the
        // next frames (the sanitizers see any component left behind on a freed object).
        game.Frames(2);
        EXPECT_EQ(game.CurrentScene().Find(c.holder)->ChildCount(), 0) << c.templateName;
    }
}

TEST_F(PoolManagerTest, AComponentAddedToADeadObjectIsRefusedAndNeverRuns) {
    TestGame game(MakeProject());
    game.LoadScene(Scene());
    // Destroy takes effect at the end of the frame, so the reference can still be used for the
    // calls that follow.
    SceneObject& object = game.CurrentScene().CreateObject("Gone");
    object.Destroy();
    // A reference comes back even on a destroyed object; the refusal shows in IsAlive and in the
    // lookup, which finds no such component.
    auto& late = object.AddComponent<HitParticleController>();
    EXPECT_FALSE(late.IsAlive());
    EXPECT_EQ(object.GetComponent<HitParticleController>(), nullptr);
    game.Frames(3);  // the object and its late component go at the end of the frame, together
    EXPECT_EQ(game.CurrentScene().Find("Gone"), nullptr);
}

}  // namespace
}  // namespace herd::test
