/*
 * Turns the difference between a crowd's size at construction and at the Journal call into one
 * journal entry, so construct it before changing the crowd.
 */
#include "core/CrowdChange.h"

#include "core/Crowd.h"
#include "platform/log/RunJournal.h"

namespace herd {

namespace {

// A value with no entry in the enum's name table reads as "None".
const char* CrowdTypeName(ECrowdType type) {
    for (const EnumName& n : EnumNames(type))
        if (n.value == static_cast<int>(type)) return n.name;
    return "None";
}

}  // namespace

CrowdChange::CrowdChange(const Crowd* crowd) : crowd_(HandleOf(crowd)), sizeBefore_(crowd ? crowd->CrowdSize() : 0) {}

void CrowdChange::Journal(const char* cause, const std::string& name, const glm::vec3& where,
                          const nlohmann::json& detail) const {
    const Crowd* crowd = crowd_.Get();
    if (!crowd || !RunJournal::Listened()) return;
    // Signed: 30 persons before and 18 after give -12, a loss; a gain is positive.
    const int count = crowd->CrowdSize() - sizeBefore_;
    if (count == 0) return;
    nlohmann::json data{{"crowd", crowd->Object().Name()},
                        {"type", CrowdTypeName(crowd->CrowdType())},
                        {"cause", cause},
                        {"name", name},
                        {"count", count},
                        {"position", {where.x, where.y, where.z}}};
    // `update` overwrites equal keys, so a "count" in `detail` would replace the one computed
    // here.
    if (detail.is_object()) data.update(detail);
    // The crowd is the entry's source: listeners tell the player crowd's changes by it.
    RunJournal::Write("crowdChange", data, &crowd->GetScene(), crowd);
}

}  // namespace herd
