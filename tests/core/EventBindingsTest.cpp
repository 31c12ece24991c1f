#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

enum class Subscribes { OnActivation, OnCreation };

// The game's known subscribers. The single-instance managers subscribe once on
// creation, so a re-activation leaves them unsubscribed; every other subscriber,
// listed here or not, is expected to subscribe again on each activation.
struct KnownSubscriber {
    std::string_view type;
    Subscribes when;
};
constexpr KnownSubscriber kKnownSubscribers[] = {
    {"CameraManager", Subscribes::OnActivation},   {"CrowdController", Subscribes::OnActivation},
    {"EndLevelManager", Subscribes::OnActivation}, {"EnemyController", Subscribes::OnActivation},
    {"Gate", Subscribes::OnActivation},            {"NeutralCrowd", Subscribes::OnActivation},
    {"Obstacle", Subscribes::OnActivation},        {"PlayerController", Subscribes::OnActivation},
    {"UIManager", Subscribes::OnActivation},       {"SoundManager", Subscribes::OnActivation},
    {"GameManager", Subscribes::OnCreation},
    {"SDKManager", Subscribes::OnCreation},        {"SceneSystem", Subscribes::OnCreation},
};

bool SubscribesOnCreation(std::string_view type) {
    for (const KnownSubscriber& known : kKnownSubscribers)
        if (known.type == type) return known.when == Subscribes::OnCreation;
    return false;
}

// Handlers over every event whose target is the component of that life token
// (the token outlives the component, so this also counts after its destruction).
std::size_t HandlersOf(const std::shared_ptr<LifeToken>& token) {
    std::size_t n = 0;
    for (const GameEvent* event : EventManager::All())
        if (auto list = event->Snapshot())
            for (const EventHandler& h : *list) n += h.target.Token() == token;
    return n;
}

class EventBindingsTest : public GameTest {
protected:
    // A component of that registered type on a new object of a fresh empty scene:
    // each single-instance manager is the first of its kind there.
    Component& Fresh(const std::string& typeName) {
        game.LoadScene({{"name", "Bindings"}, {"objects", json::array()}});
        const ComponentType* type = game.CurrentScene().Registry()->Find(typeName);
        return game.CurrentScene().CreateObject("Probe").Attach(type->make());
    }
    TestGame game;
};

TEST_F(EventBindingsTest, EverySubscriberLeavesNoHandlerOnceDeactivatedOrDestroyed) {
    // Every type the game registers, read from a loaded scene's registry.
    game.LoadScene({{"name", "Bindings"}, {"objects", json::array()}});
    std::set<std::string> subscribers;
    for (const std::string& name : game.CurrentScene().Registry()->Names()) {
        SCOPED_TRACE(name);
        Component& component = Fresh(name);
        ASSERT_TRUE(component.IsActive()) << "made on a bare object";
        const std::shared_ptr<LifeToken> token = component.Token();
        const std::size_t active = HandlersOf(token);
        if (active == 0) continue;
        subscribers.insert(name);

        SceneObject& object = component.Object();
        object.SetActive(false);
        EXPECT_EQ(HandlersOf(token), 0u) << "deactivated";
        object.SetActive(true);
        EXPECT_EQ(HandlersOf(token), SubscribesOnCreation(name) ? 0u : active) << "re-activated";
        object.Destroy();
        EXPECT_EQ(HandlersOf(token), 0u) << "destroyed after a re-activation";

        // Destroyed while still holding every handler of its creation.
        Component& again = Fresh(name);
        const std::shared_ptr<LifeToken> againToken = again.Token();
        ASSERT_EQ(HandlersOf(againToken), active);
        again.Object().Destroy();
        EXPECT_EQ(HandlersOf(againToken), 0u) << "destroyed while active";
    }
    for (const KnownSubscriber& known : kKnownSubscribers)
        EXPECT_TRUE(subscribers.contains(std::string(known.type))) << known.type << " was not found subscribing";
}

}  // namespace
}  // namespace herd::test
