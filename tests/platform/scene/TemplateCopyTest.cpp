#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TemplateCopy.h"
#include "support/TestComponents.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

bool SameBits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// The path of `target` below `root` ("" for the root itself), or "<outside>".
std::string PathBelow(const SceneObject* target, const SceneObject& root) {
    if (!target) return "<none>";
    std::string path;
    for (const SceneObject* o = target; o; o = o->Parent()) {
        if (o == &root) return path;
        path = path.empty() ? o->Name() : o->Name() + "/" + path;
    }
    return "<outside>";
}

// Every difference between two built trees, one line each: the objects (name, tag,
// layer, active flag, local placement bit for bit), the components in order (type,
// enabled) and every declared field: values through the declaration's comparison,
// references by the path of their target within each tree.
void Compare(const SceneObject& a, const SceneObject& b, const SceneObject& rootA, const SceneObject& rootB,
             const ComponentRegistry& registry, const std::string& where, std::vector<std::string>& out) {
    auto differ = [&](const std::string& what) { out.push_back(where + ": " + what); };
    if (a.Name() != b.Name()) differ("name " + a.Name() + " vs " + b.Name());
    if (a.Tag() != b.Tag()) differ("tag");
    if (a.Layer() != b.Layer()) differ("layer");
    if (a.ActiveSelf() != b.ActiveSelf()) differ("active");
    const Transform& ta = a.GetTransform();
    const Transform& tb = b.GetTransform();
    if (!SameBits(&ta.LocalPosition(), &tb.LocalPosition(), sizeof(glm::vec3))) differ("position");
    if (!SameBits(&ta.LocalRotation(), &tb.LocalRotation(), sizeof(glm::quat))) differ("rotation");
    if (!SameBits(&ta.LocalScale(), &tb.LocalScale(), sizeof(glm::vec3))) differ("scale");
    if (a.Components().size() != b.Components().size()) {
        differ("component count");
        return;
    }
    for (std::size_t i = 0; i < a.Components().size(); ++i) {
        Component& ca = *a.Components()[i];
        Component& cb = *b.Components()[i];
        const ComponentType* type = registry.FindByType(typeid(ca));
        if (!type || typeid(ca) != typeid(cb)) {
            differ("component " + std::to_string(i) + " type");
            continue;
        }
        if (ca.Enabled() != cb.Enabled()) differ(type->name + ".enabled");
        for (const FieldDesc& field : type->fields) {
            const std::string name = type->name + "." + field.name;
            switch (field.kind) {
                case FieldKind::ObjectRef:
                case FieldKind::ComponentRef: {
                    const std::string pa = PathBelow(field.referencedObject(ca), rootA);
                    const std::string pb = PathBelow(field.referencedObject(cb), rootB);
                    if (pa != pb) differ(name + " -> " + pa + " vs " + pb);
                    break;
                }
                case FieldKind::ObjectRefList: {
                    auto& la = *static_cast<std::vector<Handle<SceneObject>>*>(field.member(ca));
                    auto& lb = *static_cast<std::vector<Handle<SceneObject>>*>(field.member(cb));
                    if (la.size() != lb.size()) differ(name + " size");
                    for (std::size_t k = 0; k < std::min(la.size(), lb.size()); ++k)
                        if (PathBelow(la[k].Get(), rootA) != PathBelow(lb[k].Get(), rootB)) differ(name + " item");
                    break;
                }
                default:
                    if (!field.same) differ(name + " has no comparison");
                    else if (!field.same(ca, cb)) differ(name);
            }
        }
    }
    if (a.ChildCount() != b.ChildCount()) {
        differ("child count");
        return;
    }
    for (int i = 0; i < a.ChildCount(); ++i)
        Compare(*a.Child(i), *b.Child(i), rootA, rootB, registry, where + "/" + a.Child(i)->Name(), out);
}

std::vector<std::string> TemplateNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(AssetsDir() / "templates"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class TemplateCopyTest : public GameTest {};

// The pool's persons, wall pieces and bursts, and every other shipped template: a copy
// of the built template is the tree the loader builds from the file, field for field.
TEST_F(TemplateCopyTest, ACopyOfEveryShippedTemplateIsWhatTheLoaderBuilds) {
    TestGame game;
    SceneLoader& loader = game.GetRuntime().Loader();
    const ComponentRegistry& registry = loader.Registry();
    int copied = 0;
    for (const std::string& name : TemplateNames()) {
        SCOPED_TRACE(name);
        Scene read("Read", game.GetProject());
        std::vector<std::string> errors;
        ASSERT_TRUE(loader.BuildTemplate(name, read, errors)) << errors.front();
        ASSERT_EQ(read.Roots().size(), 1u);
        const TemplateCopy* source = loader.CopySource(name);
        if (!source) continue;  // read from its data each time: nothing to compare
        ++copied;
        Scene copies("Copies", game.GetProject());
        copies.SetRegistry(&registry);
        copies.SuspendHooks();
        SceneObject& copy = source->CopyInto(copies, nullptr);
        copies.ResumeHooks();
        std::vector<std::string> differences;
        const SceneObject& built = *read.Roots().front();
        Compare(built, copy, built, copy, registry, name, differences);
        EXPECT_TRUE(differences.empty()) << differences.front() << " (" << differences.size() << " in all)";
        EXPECT_EQ(copies.ObjectCount(), read.ObjectCount());
        EXPECT_NE(&source->Root(), &copy);
    }
    // Person, WallPiece and both bursts at least are copied (the kit's pools).
    for (const char* pooled : {"Person", "WallPiece", "HitParticle", "GateParticle"})
        EXPECT_NE(loader.CopySource(pooled), nullptr) << pooled;
    EXPECT_GE(copied, 4);
}

class TemplateCopyFixture : public GameTest {
protected:
    Project MakeProject() {
        Project project = GameProject();
        project.SetAssetsDir(assets.Path());
        std::filesystem::create_directories(project.TemplatesDir());
        // A root whose reference fields point into its own tree, an inactive disabled part.
        Write("Linked", {{"name", "Linked"},
                         {"components", {{{"type", "Recorder"}, {"label", "root"}, {"target", "Tip/Inner"}}}},
                         {"children",
                          {{{"name", "Tip"},
                            {"active", false},
                            {"rotation", {10, 20, 30}},
                            {"components", {{{"type", "Recorder"}, {"enabled", false}, {"target", "."}}}},
                            {"children", {{{"name", "Inner"}}}}}}}});
        return project;
    }
    void Write(const std::string& name, const json& doc) {
        std::ofstream(assets.Path() / "templates" / (name + ".json")) << doc.dump();
    }
    TempDir assets;
};

// References are re-pointed at the copy's own objects, never left on the source's or
// on an earlier copy's; each copy runs its own hooks as a fresh reading does.
TEST_F(TemplateCopyFixture, EachCopyReferencesItsOwnObjects) {
    TestGame game(MakeProject());
    game.LoadScene({{"name", "Copies"}, {"objects", {{{"name", "Holder"}}}}});
    Scene& scene = game.CurrentScene();
    SceneObject* holder = scene.Find("Holder");
    SceneObject* first = scene.Instantiate("Linked", {1, 0, 0}, glm::quat(1, 0, 0, 0), holder);
    SceneObject* second = scene.Instantiate("Linked", {2, 0, 0}, glm::quat(1, 0, 0, 0), holder);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(game.GetRuntime().Loader().CopySource("Linked"), nullptr);
    for (SceneObject* copy : {first, second}) {
        auto* root = copy->GetComponent<Recorder>();
        SceneObject* tip = copy->Find("Tip");
        ASSERT_NE(root, nullptr);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(root->target.Get(), copy->Find("Tip/Inner"));
        EXPECT_EQ(tip->GetComponent<Recorder>()->target.Get(), copy);  // "." is the template's root
        EXPECT_FALSE(tip->ActiveSelf());
        EXPECT_FALSE(tip->GetComponent<Recorder>()->Enabled());
        EXPECT_EQ(copy->Parent(), holder);
    }
    EXPECT_FLOAT_EQ(first->GetTransform().Position().x, 1.0f);
    EXPECT_FLOAT_EQ(second->GetTransform().Position().x, 2.0f);
    // Hooks ran on the active root of each copy, not on the inactive part.
    EXPECT_TRUE(first->GetComponent<Recorder>()->IsActive());
    EXPECT_FALSE(first->Find("Tip")->GetComponent<Recorder>()->IsActive());
    // Destroying the first leaves the second's references whole.
    first->Destroy();
    game.Frame();
    EXPECT_EQ(second->GetComponent<Recorder>()->target.Get(), second->Find("Tip/Inner"));
}

// Where a copy would not be the same tree the loader reads the template each time,
// with its usual one-line errors.
TEST_F(TemplateCopyFixture, TemplatesACopyCannotRepeatAreReadEachTime) {
    Project project = MakeProject();
    // An object named inside a custom value (a button's listener) and a broken reference.
    Write("Clicking", {{"name", "Clicking"},
                       {"components", {{{"type", "Button"}, {"onClick", {{{"object", "."}, {"active", true}}}}}}}});
    Write("Broken", {{"name", "Broken"}, {"components", {{{"type", "Recorder"}, {"target", "Missing"}}}}});
    TestGame game(project);
    game.LoadScene({{"name", "Copies"}, {"objects", json::array()}});
    SceneLoader& loader = game.GetRuntime().Loader();
    EXPECT_EQ(loader.CopySource("Clicking"), nullptr);
    EXPECT_EQ(loader.CopySource("Broken"), nullptr);
    EXPECT_EQ(loader.CopySource("NoSuchTemplate"), nullptr);
    std::vector<std::string> lines;
    int listener = Log::AddListener([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Error) lines.push_back(text);
    });
    EXPECT_EQ(game.CurrentScene().Instantiate("Broken", {0, 0, 0}), nullptr);
    Log::RemoveListener(listener);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no object at \"Missing\""), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace herd::test
