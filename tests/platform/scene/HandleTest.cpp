/*
 * Tests that a handle follows one life of its target and not the memory the target occupied.
 * Handles to a live object and component are compared, the object is destroyed, and the same
 * addresses are then paired with new life tokens. Compile-time checks and the last test carry the
 * same rules over to const targets.
 */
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
    // Death shows as soon as Destroy returns; no frame has to pass.
    ASSERT_FALSE(first.IsAlive());
    // A new object that the allocator placed where the dead one was.
    Handle<SceneObject> successor(address, std::make_shared<LifeToken>());
    EXPECT_NE(first, successor);
    EXPECT_EQ(first, first) << "a dead handle still equals itself";
    // GetUnchecked still gives the dead component's address, so the two handles differ in nothing
    // but their tokens.
    EXPECT_NE(recorder, Handle<Recorder>(recorder.GetUnchecked(), std::make_shared<LifeToken>()));
}

// A const handle only reads: it comes from a const target or from a plain handle, never the other way.
static_assert(std::is_convertible_v<Handle<Recorder>, Handle<const Recorder>>);
// Allowing this direction would give write access to a target handed out as read-only.
static_assert(!std::is_convertible_v<Handle<const Recorder>, Handle<Recorder>>);
static_assert(std::is_same_v<decltype(Handle<const SceneObject>().Get()), const SceneObject*>);

TEST_F(HandleTest, ConstHandlesShareTheTargetsLife) {
    TestGame game;
    game.LoadScene({{"name", "Handles"}, {"objects", {{{"name", "A"}, {"components", {{{"type", "Recorder"}}}}}}}});
    SceneObject& a = *game.CurrentScene().Find("A");
    const SceneObject& readOnly = a;
    const Recorder& recorder = *a.GetComponent<Recorder>();
    Handle<const SceneObject> object = HandleOf(readOnly);
    Handle<const Recorder> component = HandleOf(recorder);
    EXPECT_EQ(object.Get(), &a);
    EXPECT_EQ(component.Get(), &recorder);
    EXPECT_TRUE(object == HandleOf(a)) << "a const handle equals a plain one to the same target";
    // The plain handle is converted first, so this also covers equality across the conversion.
    EXPECT_EQ(component, Handle<const Recorder>(HandleOf(a.GetComponent<Recorder>())));

    a.Destroy();
    EXPECT_FALSE(object.IsAlive());
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_EQ(component.Get(), nullptr);
}

}  // namespace
}  // namespace herd::test
