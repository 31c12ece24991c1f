#pragma once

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
};

template <>
struct CustomField<std::vector<ParticleGroup>> {
    static CustomFieldParser Parser();
    static constexpr const char* name = "ParticleGroups";
};

}  // namespace herd
