/*
 * Checks which components and objects the scene's searches return and in what order. Each test
 * loads the same tree, whose recorders carry unique labels, so a result can be compared as a list
 * of names. Searches downwards and over the whole scene leave out inactive branches unless asked,
 * while the search upwards and lookups by path or index still reach them.
 */
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "support/TestComponents.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

json Rec(const std::string& label) { return {{"type", "Recorder"}, {"label", label}}; }

// R(r) -> [Off(off, inactive) -> [Deep(deep)], Mid(mid1, mid2) -> [Leaf(leaf)]]; S(s)
json TreeScene() {
    return {{"name", "Tree"},
            {"objects",
             {{{"name", "R"},
               {"components", {Rec("r")}},
               {"children",
                {{{"name", "Off"},
                  {"active", false},
                  {"components", {Rec("off")}},
                  {"children", {{{"name", "Deep"}, {"components", {Rec("deep")}}}}}},
                 {{"name", "Mid"},
                  {"components", {Rec("mid1"), Rec("mid2")}},
                  {"children", {{{"name", "Leaf"}, {"components", {Rec("leaf")}}}}}}}}},
              {{"name", "S"}, {"components", {Rec("s")}}}}}};
}

// Reduces a result to its labels, which keep the order of the search.
std::vector<std::string> Labels(const std::vector<Recorder*>& all) {
    std::vector<std::string> labels;
    for (Recorder* r : all) labels.push_back(r->label);
    return labels;
}

using LookupTest = GameTest;

TEST_F(LookupTest, BelowAnObjectSearchesItselfThenDepthFirstSkippingInactiveUnlessAsked) {
    TestGame game;
    game.LoadScene(TreeScene());
    SceneObject& r = *game.CurrentScene().Find("R");
    EXPECT_EQ(r.GetComponentInChildren<Recorder>()->label, "r");
    // Deep is active itself, but the inactive Off above it cuts off the whole branch.
    EXPECT_EQ(Labels(r.GetComponentsInChildren<Recorder>(false)),
              (std::vector<std::string>{"r", "mid1", "mid2", "leaf"}));
    EXPECT_EQ(Labels(r.GetComponentsInChildren<Recorder>(true)),
              (std::vector<std::string>{"r", "off", "deep", "mid1", "mid2", "leaf"}));
    SceneObject& off = *r.Find("Off");
    // The starting object gets no exception: being inactive, it is not searched either.
    EXPECT_EQ(off.GetComponentInChildren<Recorder>(false), nullptr);
    EXPECT_EQ(off.GetComponentInChildren<Recorder>(true)->label, "off");
}

TEST_F(LookupTest, AboveAnObjectSearchesItselfThenEachParentIncludingInactive) {
    TestGame game;
    game.LoadScene(TreeScene());
    SceneObject& leaf = *game.CurrentScene().Find("R/Mid/Leaf");
    EXPECT_EQ(leaf.GetComponentInParent<Recorder>()->label, "leaf");
    // Goes from the component back to its owner; leaf must not be used after this.
    leaf.GetComponent<Recorder>()->Object().Destroy();
    SceneObject& deep = *game.CurrentScene().Find("R/Off/Deep");
    // Deep is inactive through Off, yet the upward search finds it without being asked to include
    // such objects.
    EXPECT_EQ(deep.GetComponentInParent<Recorder>()->label, "deep");
    EXPECT_EQ(deep.Parent()->GetComponentInParent<Recorder>()->label, "off");
}

TEST_F(LookupTest, AllOfATypeInTheSceneFollowScenePreOrderOverActiveObjects) {
    TestGame game;
    game.LoadScene(TreeScene());
    Scene& scene = game.CurrentScene();
    EXPECT_EQ(Labels(scene.FindAll<Recorder>()), (std::vector<std::string>{"r", "mid1", "mid2", "leaf", "s"}));
    // Takes mid1, mid2 and leaf out of the result at once, since Leaf depends on Mid.
    scene.Find("R/Mid")->SetActive(false);
    EXPECT_EQ(Labels(scene.FindAll<Recorder>()), (std::vector<std::string>{"r", "s"}));
    EXPECT_EQ(scene.FindFirst<Recorder>()->label, "r");
}

TEST_F(LookupTest, PathsAndChildrenByIndex) {
    TestGame game;
    game.LoadScene(TreeScene());
    Scene& scene = game.CurrentScene();
    SceneObject& r = *scene.Find("R");
    // The inactive Off still occupies index 0.
    EXPECT_EQ(r.Child(1)->Name(), "Mid");
    // R has two children, so 2 is the first index past the end; an index off either end gives
    // null.
    EXPECT_EQ(r.Child(2), nullptr);
    EXPECT_EQ(r.Child(-1), nullptr);
    EXPECT_EQ(scene.Find("R/Mid/Leaf")->Path(), "R/Mid/Leaf");
    EXPECT_EQ(scene.Find("R/Nope"), nullptr);
}

}  // namespace
}  // namespace herd::test
