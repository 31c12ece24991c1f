#pragma once

#include <memory>
#include <vector>

#include "platform/render/ParticleSystem.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace herd {

// Two particle systems played together. Scene form: {"p1": path, "p2": path}, each
// path naming an object with a ParticleSystem (or null for none).
struct ParticleGroup {
    Handle<ParticleSystem> p1;
    Handle<ParticleSystem> p2;
    // Which scene value filled the group: an instance's override replaces its
    // template's list, and the paths of the replaced value must not land in it.
    std::shared_ptr<const int> filledBy;
    friend bool operator==(const ParticleGroup&, const ParticleGroup&) = default;
};

template <>
struct CustomField<std::vector<ParticleGroup>> {
    static CustomFieldParser Parser();
    static constexpr const char* name = "ParticleGroups";
};

}  // namespace herd
