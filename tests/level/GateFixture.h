#pragma once

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "crowd/CrowdController.h"
#include "crowd/CrowdFixture.h"
#include "level/Gate.h"
#include "level/GateCollider.h"
#include "platform/data/JsonFile.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {

// The game's gate template as a root object of a scene named `name`: its own
// references rewritten to scene paths, so a test can add or drop parts of it.
inline nlohmann::json GateFromTemplate(const std::string& name, const std::string& type, glm::vec3 position,
                                       nlohmann::json gateFields = nlohmann::json::object()) {
    nlohmann::json gate;
    std::string error;
    EXPECT_TRUE(ReadJsonFile(AssetsDir() / "templates/Gate.json", gate, error)) << error;
    gate["name"] = name;
    gate["position"] = {position.x, position.y, position.z};
    for (nlohmann::json& c : gate["components"]) {
        if (c["type"] != "Gate") continue;
        for (const char* field : {"gateOperationInfoParent", "signInfo", "leftPillar", "rightPillar", "gateInfo"})
            if (c.contains(field) && c[field].is_string()) c[field] = name + "/" + c[field].get<std::string>();
        c["gateType"] = type;
        c.update(gateFields);
    }
    return gate;
}

// Drops the child of that name from a gate made by GateFromTemplate.
inline void DropChild(nlohmann::json& object, const std::string& child) {
    auto& children = object["children"];
    for (auto it = children.begin(); it != children.end(); ++it)
        if ((*it)["name"] == child) {
            children.erase(it);
            return;
        }
    ADD_FAILURE() << "no child " << child;
}

// A level with the game's managers, a standing player crowd at the origin, a
// person pool, a pool of gate bursts and the given extra objects.
inline nlohmann::json GateLevel(nlohmann::json extraObjects, int initialCrowdSize = 10, int poolSize = 120) {
    nlohmann::json level = CrowdLevel({{"CrowdController", {{"initialCrowdSize", initialCrowdSize}, {"debugOrigin", "FollowPoint"}}}}, poolSize,
                                      std::move(extraObjects));
    for (nlohmann::json& o : level["objects"]) {
        if (o["name"] != "Pool") continue;
        nlohmann::json& pool = o["components"][0];
        pool["gateParticleHolder"] = "Pool/Gates";
        pool["gateParticleTemplate"] = "GateParticle";
        pool["gateParticlePoolSize"] = 10;
        o["children"].push_back({{"name", "Gates"}});
    }
    return level;
}

inline Gate& GateIn(Scene& scene, const std::string& path) { return *scene.Find(path)->GetComponent<Gate>(); }

}  // namespace herd::test
