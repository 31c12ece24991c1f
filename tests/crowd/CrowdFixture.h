/*
 * Builds the JSON of a small level around one crowd and fetches that crowd once the level is
 * loaded. Only the person pool gets a size from the caller; the wall and particle pools are empty.
 */
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/EventManager.h"
#include "crowd/CrowdController.h"
#include "drawing/PoolManager.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {

// A level with the game's managers, a person pool and one crowd made from the
// game's crowd template, with fields of its components overridden.
inline nlohmann::json CrowdLevel(nlohmann::json crowdOverrides = nlohmann::json::object(), int poolSize = 60,
                                 nlohmann::json extraObjects = nlohmann::json::array(),
                                 const std::string& crowdParent = "") {
    using nlohmann::json;
    json crowd = {{"template", "Crowd"}, {"name", "Crowd"}, {"overrides", crowdOverrides}};
    json objects = {
        {{"name", "Managers"},
         {"components", {{{"type", "SceneSystem"}, {"sceneType", "Game"}}, {{"type", "GameManager"}},
                         {{"type", "PreferenceManager"}}}}},
        {{"name", "Pool"},
         {"components",
          {{{"type", "PoolManager"}, {"characterHolder", "Pool/Persons"}, {"characterTemplate", "Person"},
            {"characterPoolSize", poolSize}, {"wallPoolSize", 0}, {"hitParticlePoolSize", 0},
            {"gateParticlePoolSize", 0}}}},
         {"children", {{{"name", "Persons"}}}}},
        {{"name", "FollowPoint"}}};
    // The crowd, or the parent wrapped around it, lands at index 3 of the list. The enemy test in
    // CrowdFormationTest edits it by that index, so extra objects have to come after it.
    if (crowdParent.empty())
        objects.push_back(crowd);
    else
        objects.push_back({{"name", crowdParent}, {"children", {crowd}}});
    for (const json& o : extraObjects) objects.push_back(o);
    return {{"name", "CrowdLevel"}, {"objects", objects}};
}

// The path must name an object that carries a CrowdController, since both lookups are dereferenced
// directly. For a crowd with a parent it is "Parent/Crowd".
inline CrowdController& CrowdIn(Scene& scene, const std::string& path = "Crowd") {
    return *scene.Find(path)->GetComponent<CrowdController>();
}

}  // namespace herd::test
