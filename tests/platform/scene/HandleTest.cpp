#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "support/TestComponents.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using HandleTest = GameTest;

TEST_F(HandleTest, EqualityIsTheTargetsIdentityNotItsAddress) {
    TestGame game;
    game.LoadScene({{"name", "Handles"}, {"objects", {{{"name", "A"}, {"components", {{{"type", "Recorder"}}}}}}}});
    SceneObject& a = *game.CurrentScene().Find("A");
    Handle<SceneObject> first = HandleOf(a);
    Handle<Recorder> recorder = HandleOf(a.GetComponent<Recorder>());
    EXPECT_EQ(first, HandleOf(a)) << "two handles to one live object";
    EXPECT_EQ(recorder, HandleOf(a.GetComponent<Recorder>()));
    EXPECT_EQ(Handle<SceneObject>(), Handle<SceneObject>());
    EXPECT_NE(first, Handle<SceneObject>());

    SceneObject* address = &a;
    a.Destroy();
    ASSERT_FALSE(first.IsAlive());
    // A new object that the allocator placed where the dead one was.
    Handle<SceneObject> successor(address, std::make_shared<LifeToken>());
    EXPECT_NE(first, successor);
    EXPECT_EQ(first, first) << "a dead handle still equals itself";
    EXPECT_NE(recorder, Handle<Recorder>(recorder.GetUnchecked(), std::make_shared<LifeToken>()));
}

}  // namespace
}  // namespace herd::test
