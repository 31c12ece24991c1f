#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "crowd/CrowdFixture.h"
#include "platform/scene/Scene.h"

namespace herd::test {

// CrowdLevel with a hit-particle pool of `hitParticles` bursts beside its persons.
inline nlohmann::json ContactLevel(nlohmann::json crowdOverrides, int hitParticles,
                                   nlohmann::json extraObjects = nlohmann::json::array(), int poolSize = 200) {
    nlohmann::json level = CrowdLevel(std::move(crowdOverrides), poolSize, std::move(extraObjects));
    for (nlohmann::json& object : level["objects"]) {
        if (object["name"] != "Pool") continue;
        nlohmann::json& pool = object["components"][0];
        pool["hitParticleHolder"] = "Pool/Hits";
        pool["hitParticleTemplate"] = "HitParticle";
        pool["hitParticlePoolSize"] = hitParticles;
        object["children"].push_back({{"name", "Hits"}});
    }
    return level;
}

// Puts `mover` (a carrier) at `target`'s position plus `offset`, where the next
// physics step finds the two touching.
inline void PlaceBeside(SceneObject& mover, const SceneObject& target, glm::vec3 offset) {
    mover.GetTransform().SetPosition(target.GetTransform().Position() + offset);
}

}  // namespace herd::test
