/*
 * Runs neutral groups inside whole loaded levels: a test describes a level as JSON, loads it into
 * its own TestGame and reads persons, label, badge and collider back from the scene. Most tests
 * check the state that loading alone leaves behind. One goes on to move an occupied player carrier
 * into the group's sphere and step frames, comparing the sizes and persons noted before the touch
 * with those after it. Groups come from the template, except where a test needs one lacking a
 * component, and the last test loads a changed copy of the assets.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "crowd/ContactsFixture.h"
#include "crowd/NeutralCrowd.h"
#include "crowd/RandomDistributor.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const glm::vec3 kGroupAt{2, 0, 10};

// The fields override the NeutralCrowd component only. A test that must change another component
// of the template adds its own entry under "overrides" to the returned object.
json Group(json fields = json::object(), glm::vec3 at = kGroupAt) {
    return {{"template", "NeutralCrowd"},
            {"name", "Neutral"},
            {"position", {at.x, at.y, at.z}},
            {"overrides", {{"NeutralCrowd", fields}}}};
}

class NeutralCrowdTest : public GameTest {
protected:
    // Needs a loaded scene with an object named "Neutral" that carries the component, since both
    // lookups are dereferenced directly. Any hand-built group must therefore keep that name.
    static NeutralCrowd& NeutralIn(Scene& scene) { return *scene.Find("Neutral")->GetComponent<NeutralCrowd>(); }
    // Reads the colour from the project's own library, so recolouring the asset does not break the
    // expectation.
    static Color MaterialColor(TestGame& game, const char* name) {
        std::string error;
        return MaterialLibrary::ForProject(game.GetProject(), error)->Find(name)->color;
    }
    static std::string MaterialOf(const SceneObject& person) {
        auto* figure = person.GetComponentInChildren<SkinnedMeshRenderer>(true);
        // A missing renderer and a missing material both give "none", so a comparison fails with a
        // readable name instead of dereferencing null.
        return figure && figure->SharedMaterial() ? figure->SharedMaterial()->name : "none";
    }
};

TEST_F(NeutralCrowdTest, PlacesItsPersonsOnTheFirstPointsAndShowsTheirNumber) {
    struct Case {
        int requested;
        bool allPoints;  // more asked for than the point set holds
    };
    for (const Case c : {Case{5, false}, Case{1, false}, Case{1000, true}, Case{0, false}, Case{-2, false}}) {
        SCOPED_TRACE(::testing::Message() << "requested " << c.requested);
        TestGame game;
        game.LoadScene(CrowdLevel(json::object(), 200, {Group({{"crowdSize", c.requested}})}));
        Scene& scene = game.CurrentScene();
        NeutralCrowd& group = NeutralIn(scene);
        const auto& points = scene.Find("Neutral")->GetComponent<RandomDistributor>()->PoissonPoints3D();
        // The uncapped cases ask for up to 5 persons, so the set must hold more than that for only
        // the request of 1000 to hit the limit.
        ASSERT_GT(points.size(), 5u);
        // A request of 5 gives 5, 1000 gives the size of the point set, and -2 gives 0.
        const int expected = c.allPoints ? static_cast<int>(points.size()) : std::max(c.requested, 0);
        ASSERT_EQ(group.CrowdList().size(), static_cast<std::size_t>(expected));
        // A negative request is not normalised: with -2 the field stays -2 while the list is empty
        // and the label reads "0".
        EXPECT_EQ(group.crowdSize, c.allPoints ? expected : c.requested) << "lowered to the points available only";
        EXPECT_EQ(group.CrowdInfoText()->Text(), std::to_string(expected));
        SceneObject* holder = scene.Find("Neutral/Persons");
        for (int i = 0; i < expected; ++i) {
            SceneObject& person = *group.CrowdList()[static_cast<std::size_t>(i)];
            const glm::vec3 at = person.GetTransform().Position();
            // Points are offsets from the group, not world positions: an offset of (1, 0, -1)
            // belongs at (3, 0, 9).
            const glm::vec3 point = kGroupAt + points[static_cast<std::size_t>(i)];
            EXPECT_NEAR(glm::distance(at, point), 0.0f, 1e-4f) << "person " << i << " on point " << i;
            EXPECT_EQ(person.Parent(), holder);
            EXPECT_TRUE(person.ActiveInHierarchy());
            EXPECT_EQ(MaterialOf(person), "NeutralPerson");
        }
    }
}

TEST_F(NeutralCrowdTest, TheSphereReachesOneRadiusBeyondTheFarthestPointAndTheBadgeTakesTheMaterialsColour) {
    for (float radius : {0.5f, 0.8f, 1.2f}) {
        SCOPED_TRACE(::testing::Message() << "radius " << radius);
        TestGame game;
        json group = Group();
        group["overrides"]["RandomDistributor"] = {{"radius", radius}, {"acceptanceRadius", 2.5}};
        game.LoadScene(CrowdLevel(json::object(), 200, {group}));
        Scene& scene = game.CurrentScene();
        NeutralCrowd& neutral = NeutralIn(scene);
        // For radius 0.8 this is 0.8 + 2.5 = 3.3: the acceptance radius bounds the persons'
        // centres, and one more radius covers the space around the outermost.
        EXPECT_NEAR(neutral.Sphere()->Radius(), radius + 2.5f, 1e-6f);
        for (const Handle<SceneObject>& person : neutral.CrowdList())
            EXPECT_LE(glm::distance(person->GetTransform().Position(), kGroupAt) + radius,
                      neutral.Sphere()->Radius() + 1e-4f);
        SceneObject& object = neutral.Object();
        EXPECT_EQ(object.Tag(), "NeutralCrowd");
        EXPECT_EQ(game.GetProject().LayerName(object.Layer()), "NeutralCrowd");
        EXPECT_EQ(neutral.CrowdInfoSprite()->GetColor(), MaterialColor(game, "NeutralPerson"));
    }
}

TEST_F(NeutralCrowdTest, WithoutAPointSetNobodyStandsAndTheCountShowsZero) {
    TestGame game;
    // Built by hand instead of from the template, so that the group has no RandomDistributor and
    // its request for 5 persons finds no points.
    json group = {{"name", "Neutral"},
                  {"components",
                   {{{"type", "NeutralCrowd"}, {"pointsHolder", "Neutral/Persons"}, {"crowdSize", 5}},
                    {{"type", "SphereCollider"}, {"radius", 1.5}}}},
                  {"children",
                   {{{"name", "Persons"}},
                    {{"name", "Extras"}},
                    {{"name", "Info"}, {"components", {{{"type", "TextLabel"}, {"text", "?"}}}}}}}};
    game.LoadScene(CrowdLevel(json::object(), 200, {group}));
    NeutralCrowd& neutral = NeutralIn(game.CurrentScene());
    EXPECT_TRUE(neutral.CrowdList().empty());
    EXPECT_EQ(neutral.crowdSize, 0);
    EXPECT_EQ(neutral.CrowdInfoText()->Text(), "0");
    EXPECT_FLOAT_EQ(neutral.Sphere()->Radius(), 1.5f) << "no radii to grow it by";
}

TEST_F(NeutralCrowdTest, APlayerCarrierTakesInAsManyAsThereIsRoomForAndRetiresTheGroup) {
    // The three cases are a group that joins in part, one that finds the crowd full, and one that
    // fits in with room to spare.
    for (int room : {3, 0, 20}) {
        SCOPED_TRACE(::testing::Message() << "room for " << room);
        TestGame game;
        // Behind the standing crowd, so those who join fly onto their carriers at once.
        game.LoadScene(ContactLevel({{"CrowdController", {{"initialCrowdSize", 1000}}}}, 0,
                                    {Group({{"crowdSize", 5}}, {0, 0, -9})}));
        Scene& scene = game.CurrentScene();
        CrowdController& player = CrowdIn(scene);
        NeutralCrowd& neutral = NeutralIn(scene);
        // At most 20 persons are removed below, so more than 30 slots leave occupied carriers to
        // make the contact with.
        ASSERT_GT(player.SlotCount(), 30);
        // A full crowd less `room` persons, the last ones added.
        for (int i = 0; i < room; ++i) player.RemoveFromCrowd(*player.PersonList().back());
        const int before = player.CrowdSize();
        // A copy, because the touch empties the group's own list and the persons must still be
        // reachable afterwards.
        const std::vector<Handle<SceneObject>> standing = neutral.CrowdList();
        ASSERT_EQ(standing.size(), 5u);

        // Takes the first carrier holding a person, because an empty one touches no crowd.
        SceneObject* carrier = nullptr;
        for (int i = 0; i < player.SlotCount() && !carrier; ++i)
            if (player.Carrier(i)->ChildCount() == 1) carrier = player.Carrier(i);
        ASSERT_NE(carrier, nullptr);
        // The carrier's axis ends up 0.2 outside the sphere, so its capsule of radius 0.3 reaches
        // 0.1 into it.
        PlaceBeside(*carrier, neutral.Object(), {0, 0, -(neutral.Sphere()->Radius() + 0.2f)});
        game.Frame(0.02);

        const int joined = std::min(room, 5);
        EXPECT_EQ(player.CrowdSize(), before + joined) << "members from the touch on";
        EXPECT_TRUE(neutral.CrowdList().empty());
        EXPECT_FALSE(neutral.Sphere()->Enabled()) << "it cannot be touched again";
        EXPECT_FALSE(scene.Find("Neutral/Info")->ActiveSelf()) << "label and badge hidden";
        // 60 steps of 0.02 make 1.2 seconds, time for the joining persons to land before their
        // parents are checked.
        game.Frames(60, 0.02);
        for (int i = 0; i < 5; ++i) {
            SceneObject& person = *standing[static_cast<std::size_t>(i)];
            // Persons join in list order: with room for 3, indices 0 to 2 go over and 3 and 4
            // stay.
            const bool joinedCrowd = i < joined;
            EXPECT_EQ(person.Name().ends_with(" Neutral"), joinedCrowd) << person.Name();
            EXPECT_TRUE(person.ActiveInHierarchy()) << "joined or left standing, still seen";
            if (joinedCrowd) {
                EXPECT_EQ(person.Parent()->Tag(), "Player") << "flew onto a carrier";
                EXPECT_EQ(MaterialOf(person), "Person") << "takes the player crowd's material";
            } else {
                EXPECT_EQ(person.Parent(), scene.Find("Neutral/Persons")) << "stays where it stood";
            }
        }
        // Checked again after the flights, since landing on a carrier must not count a person a
        // second time.
        EXPECT_EQ(player.CrowdSize(), before + joined);
    }
}

// A copy of the game's assets with a person drawn by a plain mesh in the pool.
class MeshPersonAssets {
public:
    MeshPersonAssets() {
        fs::copy(AssetsDir(), dir.Path() / "assets", fs::copy_options::recursive);
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before Load can read the folder.
        std::ofstream(dir.Path() / "assets/templates/MeshPerson.json") << R"({"name": "MeshPerson",
            "components": [{"type": "Animator"}, {"type": "MeshRenderer", "mesh": "Capsule", "material": "Person"}]})";
    }
    Project Load() const {
        std::string error;
        auto project = Project::Load(dir.Path() / "assets/project.json", error);
        // Load returns a value, so it cannot use ASSERT macros; the exception makes the calling
        // test fail with the loader's message.
        if (!project) throw std::runtime_error(error);
        return std::move(*project);
    }

private:
    TempDir dir;
};

TEST_F(NeutralCrowdTest, APersonDrawnByAPlainMeshKeepsItsMaterial) {
    // Declared before the game, so it is destroyed after it and the copied folder's owner outlives
    // the game using it.
    MeshPersonAssets assets;
    TestGame game(assets.Load());
    json level = CrowdLevel(json::object(), 20, {Group({{"crowdSize", 3}})});
    // Pool persons come from the template named in the pool's first component, so replacing that
    // name is enough to change how the group's persons are drawn.
    for (json& object : level["objects"])
        if (object["name"] == "Pool") object["components"][0]["characterTemplate"] = "MeshPerson";
    game.LoadScene(level);
    NeutralCrowd& neutral = NeutralIn(game.CurrentScene());
    ASSERT_EQ(neutral.CrowdList().size(), 3u);
    for (const Handle<SceneObject>& person : neutral.CrowdList()) {
        auto* mesh = person->GetComponent<MeshRenderer>();
        ASSERT_NE(mesh->SharedMaterial(), nullptr);
        EXPECT_EQ(mesh->SharedMaterial()->name, "Person");
        EXPECT_FALSE(mesh->HasOwnMaterial());
    }
}

}  // namespace
}  // namespace herd::test
