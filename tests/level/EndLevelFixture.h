#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "crowd/CrowdFixture.h"
#include "level/EndLevelManager.h"
#include "platform/log/RunJournal.h"

namespace herd::test {

// A crowd level with the game's run templates under an EndLevelManager whose run
// starts at `spawnStart`; the gradient runs from black to white, so a sign's red
// channel is the gradient position it was coloured at.
inline nlohmann::json EndLevel(int crowdSize, glm::vec3 spawnStart, nlohmann::json managerFields = nlohmann::json::object(),
                               nlohmann::json extraObjects = nlohmann::json::array()) {
    using nlohmann::json;
    json manager = {{"type", "EndLevelManager"},
                    {"moduleHolder", "EndLevel/Modules"},
                    {"signHolder", "EndLevel/Signs"},
                    {"endLevelObjectTemplate", "EndLevelModule"},
                    {"multiplierSingTemplate", "MultiplierSign"},
                    {"endLevelEndTemplate", "EndLevelEnd"},
                    {"spawnStart", "SpawnStart"},
                    {"multiplierSignColorGradient",
                     {{{"time", 0}, {"color", {0, 0, 0, 1}}}, {{"time", 1}, {"color", {1, 1, 1, 1}}}}}};
    manager.update(managerFields);
    json objects = {{{"name", "EndLevel"},
                     {"components", {manager}},
                     {"children", {{{"name", "Modules"}}, {{"name", "Signs"}}}}},
                    {{"name", "SpawnStart"}, {"position", {spawnStart.x, spawnStart.y, spawnStart.z}}}};
    for (const json& o : extraObjects) objects.push_back(o);
    return CrowdLevel({{"CrowdController", {{"initialCrowdSize", crowdSize}, {"debugOrigin", "FollowPoint"}}}}, 60,
                      objects);
}

// The names of the events raised while it lives, in order.
class EventNames {
public:
    EventNames()
        : subscription_(RunJournal::Subscribe([this](const JournalEntry& e) {
              if (e.kind == "event") names.push_back(e.data.at("name").get<std::string>());
          })) {}
    int Count(const std::string& name) const {
        int n = 0;
        for (const std::string& s : names) n += s == name;
        return n;
    }
    std::vector<std::string> names;

private:
    JournalSubscription subscription_;
};

}  // namespace herd::test
