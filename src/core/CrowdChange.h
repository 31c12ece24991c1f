#pragma once

#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/scene/Handle.h"

namespace herd {

class Crowd;

// What one happening did to a crowd's size, for the run journal: the element that
// changes the crowd reads its size before and tells the journal the difference
// after, with the cause, so tools can say where persons went without counting in
// game code. Nothing is written when the size stayed (a full crowd, a dry pool).
class CrowdChange {
public:
    // The causes, as tools and designers read them.
    static constexpr const char* START = "start";      // the initial fill at scene start
    static constexpr const char* GATE = "gate";
    static constexpr const char* ENEMY = "enemy";      // persons cancelled against an enemy crowd
    static constexpr const char* OBSTACLE = "obstacle";
    static constexpr const char* NEUTRAL = "neutral";  // a neutral crowd joined
    static constexpr const char* END_RUN = "endRun";   // used up on the end-of-level run

    // Reads the crowd's size now; a null crowd writes nothing.
    explicit CrowdChange(const Crowd* crowd);

    // One `crowdChange` entry {crowd, type, cause, name, count, position} plus `detail`'s
    // keys, when the size differs from the one read at construction.
    void Journal(const char* cause, const std::string& name, const glm::vec3& where,
                 const nlohmann::json& detail = nlohmann::json::object()) const;

private:
    Handle<const Crowd> crowd_;
    int sizeBefore_ = 0;
};

}  // namespace herd
