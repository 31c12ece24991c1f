#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "level/Obstacle.h"
#include "platform/log/RunJournal.h"
#include "platform/data/JsonFile.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {

// An obstacle template of the game as a root object named `name`, its slide set
// from local x `startX` to `targetX`, with Obstacle fields overridden.
inline nlohmann::json ObstacleFromTemplate(const std::string& templateName, const std::string& name, glm::vec3 position,
                                           nlohmann::json fields = nlohmann::json::object(), float startX = -4.0f,
                                           float targetX = 4.0f, float yawDegrees = 0.0f) {
    nlohmann::json o;
    std::string error;
    EXPECT_TRUE(ReadJsonFile(AssetsDir() / ("templates/" + templateName + ".json"), o, error)) << error;
    o["name"] = name;
    o["position"] = {position.x, position.y, position.z};
    o["rotation"] = {0, yawDegrees, 0};
    o["components"][0].update(fields);
    o["children"][0]["position"] = {startX, 0, 0};
    o["children"][1]["children"][0]["position"] = {targetX, 0, 0};
    return o;
}

// A static box on `layer`, standing on the ground at (x, z).
inline nlohmann::json BoxOn(const std::string& name, const std::string& layer, float x, float z,
                            glm::vec3 size = {0.3f, 2.0f, 2.0f}) {
    return {{"name", name},
            {"layer", layer},
            {"position", {x, size.y / 2, z}},
            {"components", {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}}}};
}

// A level with the game state, a main camera at z `cameraZ` and the given objects.
inline nlohmann::json ObstacleLevel(nlohmann::json objects, float cameraZ = -20.0f) {
    nlohmann::json all = {
        {{"name", "Managers"},
         {"components", {{{"type", "SceneSystem"}, {"sceneType", "Game"}}, {{"type", "GameManager"}}}}},
        {{"name", "Cam"}, {"position", {0, 10, cameraZ}}, {"components", {{{"type", "Camera"}, {"isMain", true}}}}}};
    for (const nlohmann::json& o : objects) all.push_back(o);
    return {{"name", "ObstacleLevel"}, {"objects", all}};
}

// What obstacles and enemies wrote to the run journal: {frame, name, what}.
struct JournalNote {
    long long frame;
    std::string name, what;
};

class NoteTaker {
public:
    NoteTaker(Runtime& runtime, std::string kind)
        : subscription_(RunJournal::Subscribe([this, &runtime, kind](const JournalEntry& e) {
              if (e.kind == kind)
                  notes.push_back({runtime.GetTime().FrameCount(), e.data.at("name"), e.data.at("what")});
          })) {}
    std::vector<std::string> Whats() const {
        std::vector<std::string> all;
        for (const JournalNote& n : notes) all.push_back(n.what);
        return all;
    }
    std::vector<JournalNote> notes;

private:
    JournalSubscription subscription_;
};

}  // namespace herd::test
