/*
 * Checks how renderers share and copy materials and how the materials file is read, refused and
 * read again. The renderer tests load small scenes whose components name materials. The library
 * tests write their own materials.json into a temporary directory and point a project at it, so
 * each message can be tied to one known text. The last test reads the game's own file.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "platform/render/MaterialLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

class MaterialTest : public GameTest {
protected:
    // Two renderers naming the same material, so that a change through one can be checked against
    // the other.
    void LoadTwoPersons() {
        game.LoadScene({{"name", "Materials"},
                        {"objects",
                         {{{"name", "A"}, {"components", {{{"type", "SkinnedMeshRenderer"}, {"material", "Person"}}}}},
                          {{"name", "B"},
                           {"components", {{{"type", "SkinnedMeshRenderer"}, {"material", "Person"}}}}}}}});
    }
    // Finds the component through its base class, so it serves skinned and plain mesh renderers
    // alike.
    Renderer& RendererOf(const char* name) { return *game.CurrentScene().Find(name)->GetComponent<Renderer>(); }

    TestGame game;
};

TEST_F(MaterialTest, RenderersNamingOneMaterialShareIt) {
    LoadTwoPersons();
    ASSERT_NE(RendererOf("A").SharedMaterial(), nullptr);
    // Compares pointers: both must hold the same object, not two equal ones.
    EXPECT_EQ(RendererOf("A").SharedMaterial(), RendererOf("B").SharedMaterial());
    EXPECT_EQ(RendererOf("A").SharedMaterial()->name, "Person");
}

TEST_F(MaterialTest, OwnMaterialIsAPrivateCopyMadeOnce) {
    LoadTwoPersons();
    Renderer& a = RendererOf("A");
    Renderer& b = RendererOf("B");
    // A copy of the colour, taken before anything changes, to compare with afterwards.
    Color original = b.SharedMaterial()->color;

    // The first call makes the private copy and returns a reference to it, so writing the colour
    // here must not reach the shared material.
    Material& own = a.OwnMaterial();
    own.color = {1, 0, 0, 1};
    EXPECT_EQ(&a.OwnMaterial(), &own) << "later calls return the same copy";
    EXPECT_EQ(own.name, "Person");
    EXPECT_EQ(a.MaterialColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(b.MaterialColor(), original) << "the other renderer keeps the shared colour";
    EXPECT_EQ(b.SharedMaterial()->color, original);

    // Setting a shared material drops the private copy, so the reference own is not used past this
    // line.
    a.SetSharedMaterial(b.SharedMaterial());
    EXPECT_FALSE(a.HasOwnMaterial());
    EXPECT_EQ(a.MaterialColor(), original);
}

TEST_F(MaterialTest, OwnMaterialWithoutASharedOneStartsWhite) {
    // The renderer names no material at all. OwnMaterial must still return one to write to, with
    // the default colour.
    game.LoadScene({{"name", "M"}, {"objects", {{{"name", "A"}, {"components", {{{"type", "MeshRenderer"}}}}}}}});
    Renderer& a = RendererOf("A");
    EXPECT_EQ(a.SharedMaterial(), nullptr);
    EXPECT_EQ(a.OwnMaterial().color, Color{});
}

TEST(MaterialLibrary, BrokenFilesNameTheFileAndTheKey) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each message gives the file, then the path of keys down to the bad value. The last text is
    // cut off in the middle, so it fails as JSON and is reported by line instead of by key.
    const Case cases[] = {
        {R"({"Person": {"color": [1, 0]}})", "materials.json: Person.color: expected [r, g, b, a], got [1,0]"},
        {R"({"Person": {"colour": [1, 0, 0]}})", "materials.json: Person.colour: unknown key of a material"},
        {R"({"Person": {"unlit": 1}})", "materials.json: Person.unlit: expected true or false"},
        {R"({"Person": [1, 0, 0]})", "materials.json: Person: expected {\"color\": [r, g, b, a]}"},
        {R"([1, 2])", "materials.json: top level: expected"},
        {R"({"Ground": {"highlight": {"radius": 3}}})", "materials.json: Ground.highlight.parameter: not set"},
        {R"({"Ground": {"highlight": {"parameter": "p", "radius": 0}}})",
         "materials.json: Ground.highlight.radius: must be above 0 and at most 1000, got 0"},
        {R"({"Ground": {"highlight": {"parameter": 4}}})", "materials.json: Ground.highlight.parameter: expected the name"},
        {R"({"Ground": {"highlight": {"parameter": "p", "size": 2}}})",
         "materials.json: Ground.highlight.size: unknown key of a highlight"},
        {R"({"Ground": {"highlight": true}})", "materials.json: Ground.highlight: expected {\"parameter\""},
        {R"({"Person": )", "materials.json: line 1"},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh directory and project, so a library read for an earlier case
        // cannot answer for this one.
        TempDir dir;
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before the library reads it.
        std::ofstream(dir.Path() / "materials.json") << c.text;
        Project project = GameProject();
        project.SetAssetsDir(dir.Path());
        std::string error;
        // A broken file gives no library at all, not one with the good entries.
        EXPECT_EQ(MaterialLibrary::ForProject(project, error), nullptr) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "\n" << error;
    }
}

TEST(MaterialLibrary, ASceneNamingAnUnknownMaterialOrUsingABrokenFileIsRefused) {
    TempDir dir;
    Project project = GameProject();
    project.SetAssetsDir(dir.Path());
    // Written before the game is made, so that the first lookup already finds a valid file.
    std::ofstream(dir.Path() / "materials.json") << R"({"Person": {"color": [1, 0, 0, 1]}})";
    TestGame game(project);
    // Builds a throwaway scene with one component and returns the loader's errors. The game's
    // current scene is not touched, and the scene is unloaded before it goes out of scope.
    auto errorsOf = [&](const json& component) {
        Scene scene("Check", game.GetProject());
        std::vector<std::string> errors;
        game.GetRuntime().Loader().Build(
            {{"name", "Check"}, {"objects", {{{"name", "Holder"}, {"components", {component}}}}}}, "level.json",
            scene, errors);
        scene.Unload();
        return errors;
    };
    EXPECT_TRUE(errorsOf({{"type", "MeshRenderer"}, {"material", "Person"}}).empty());
    auto unknown = errorsOf({{"type", "MeshRenderer"}, {"material", "Persn"}});
    ASSERT_EQ(unknown.size(), 1u);
    // Position 0 means the message has to begin with the file, the object and the field.
    EXPECT_EQ(unknown[0].find("level.json: Holder: MeshRenderer.material: unknown material \"Persn\""), 0u)
        << unknown[0];
    auto wrongType = errorsOf({{"type", "MeshRenderer"}, {"material", 3}});
    ASSERT_EQ(wrongType.size(), 1u);
    EXPECT_NE(wrongType[0].find("expected a material name, got 3"), std::string::npos);

    // Written later with a newer time stamp: the library is read again.
    std::filesystem::last_write_time(dir.Path() / "materials.json",
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    // Person is still valid here; the bad second entry alone must make the file unusable.
    std::ofstream(dir.Path() / "materials.json", std::ios::trunc) << R"({"Person": {"color": [1, 0, 0]}, "Bad": 1})";
    // Writing set the time stamp back to the present, so it is pushed ten seconds ahead. It then
    // differs from the first version's even where the file system keeps coarse times.
    std::filesystem::last_write_time(dir.Path() / "materials.json",
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(10));
    // The same component built without errors above. Now it must be refused, which shows that the
    // earlier library was not simply kept.
    auto broken = errorsOf({{"type", "MeshRenderer"}, {"material", "Person"}});
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_NE(broken[0].find("MeshRenderer.material: " + (dir.Path() / "materials.json").string() + ": Bad:"),
              std::string::npos)
        << broken[0];
}

TEST(MaterialLibrary, TheGamesMaterialsFileReads) {
    std::string error;
    auto library = MaterialLibrary::ForProject(GameProject(), error);
    ASSERT_NE(library, nullptr) << error;
    // Renderers find materials by these names, so renaming one in the file fails here.
    for (const char* name : {"Person", "EnemyPerson", "WallPiece", "Ground"})
        EXPECT_NE(library->Find(name), nullptr) << name;
}

}  // namespace
}  // namespace herd::test
