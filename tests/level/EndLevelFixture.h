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

// The level kit, a track and the finish line `finishZ` m ahead of a crowd of
// `size` persons standing at `x` across the track, in a formation 3 m wide so that
// every person starts on the track.
inline nlohmann::json KitRunLevel(int size, float x, float finishZ = 12.0f) {
    using nlohmann::json;
    return {{"name", "arrival"},
            {"objects",
             {{{"template", "LevelKit"},
               {"name", "Kit"},
               {"overrides",
                {{"EndLevel:EndLevelManager", {{"spawnStart", "FinishLine/SpawnStart"}}},
                 {"Managers/GameManager:GameManager", {{"finishLine", "FinishLine"}, {"playerCrowd", "PlayerCrowd"}}}}}},
              {{"template", "Track"},
               {"name", "Track"},
               {"position", {0, 0, -10}},
               {"overrides", {{"TrackLayout", {{"length", finishZ + 50.0f}, {"width", 12}}}}}},
              {{"template", "Crowd"},
               {"name", "PlayerCrowd"},
               {"position", {x, 0, 0}},
               {"overrides",
                {{"CrowdController", {{"initialCrowdSize", size}, {"debugOrigin", "Kit/FollowPoint"}}},
                 {"RandomDistributor", {{"sampleRegion", {3, 8}}}}}}},
              {{"template", "FinishLine"}, {"name", "FinishLine"}, {"position", {0, 0, finishZ}}}}}};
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
