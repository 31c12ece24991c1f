#pragma once

#include <vector>

#include "platform/scene/Fields.h"

namespace herd {

// The colour sets of a gate: entry 0 serves add and multiply gates, entry 1
// subtract and divide gates. Scene form:
//   {"gateColors": [[r, g, b, a], ...], "particleColors": [[r, g, b, a], ...]}
struct GateColors {
    std::vector<Color> gateColors;
    std::vector<Color> particleColors;
    friend bool operator==(const GateColors&, const GateColors&) = default;
};

template <>
struct CustomField<GateColors> {
    static CustomFieldParser Parser();
    static constexpr const char* name = "GateColors";
};

}  // namespace herd
