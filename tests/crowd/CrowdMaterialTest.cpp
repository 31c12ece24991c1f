/*
 * Checks that the material named in a crowd's settings reaches the persons the crowd takes in,
 * both those present at load and those added later. Each test loads a level built from JSON,
 * fetches its crowd and compares material names read through one helper. Persons come from the
 * shared pool, and one still waiting there must keep the template's material.
 */
#include <gtest/gtest.h>

#include "crowd/CrowdFixture.h"
#include "platform/render/Renderer.h"

namespace herd::test {
namespace {

using nlohmann::json;

using CrowdMaterialTest = GameTest;

// The person template draws in "Person"; the crowd asks for another material.
constexpr const char* kCrowdMaterial = "EnemyPerson";

// Missing parts come back as text, so a person without a renderer or material shows up as a
// readable mismatch rather than a null access.
std::string MaterialOf(const SceneObject& person) {
    auto* figure = person.GetComponentInChildren<SkinnedMeshRenderer>(true);
    if (!figure) return "no figure";
    return figure->SharedMaterial() ? figure->SharedMaterial()->name : "no material";
}

TEST_F(CrowdMaterialTest, EveryInitialPersonTakesTheCrowdsMaterial) {
    for (const char* crowdType : {"Player", "Enemy"}) {
        TestGame game;
        game.LoadScene(CrowdLevel({{"CrowdController",
                                    {{"initialCrowdSize", 6}, {"crowdType", crowdType},
                                     {"characterMaterial", kCrowdMaterial}}}}));
        CrowdController& crowd = CrowdIn(game.CurrentScene());
        ASSERT_EQ(crowd.PersonList().size(), 6u) << crowdType;
        for (const Handle<SceneObject>& person : crowd.PersonList())
            EXPECT_EQ(MaterialOf(*person), kCrowdMaterial) << crowdType << " " << person->Name();
        // Taken after the crowd has its six, so this person belongs to no crowd.
        SceneObject* spare = PoolManager::Instance->GetObjectFormPool(EPoolObjectTypes::Person);
        ASSERT_NE(spare, nullptr);
        EXPECT_EQ(MaterialOf(*spare), "Person") << "persons left in the pool keep the template's material";
    }
}

TEST_F(CrowdMaterialTest, EveryAddedPersonTakesThePlayerCrowdsMaterial) {
    TestGame game;
    game.LoadScene(CrowdLevel({{"CrowdController", {{"initialCrowdSize", 2}, {"characterMaterial", kCrowdMaterial}}}}));
    CrowdController& crowd = CrowdIn(game.CurrentScene());
    for (int i = 0; i < 3; ++i) {
        SceneObject* person = PoolManager::Instance->GetObjectFormPool(EPoolObjectTypes::Person);
        ASSERT_NE(person, nullptr);
        crowd.AddToCrowd(*person, false);
    }
    // The crowd gets a second or so of frames before the count, which must be 2 initial plus 3
    // added.
    game.Frames(60);
    ASSERT_EQ(crowd.PersonList().size(), 5u);
    for (const Handle<SceneObject>& person : crowd.PersonList())
        EXPECT_EQ(MaterialOf(*person), kCrowdMaterial) << person->Name();
}

}  // namespace
}  // namespace herd::test
