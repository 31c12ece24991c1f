#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

// The animation controller: named float parameters, and the procedural run
// cycle they drive for the person figures on its object and below. "Speed" 0
// stands still; 1 is a full run (larger values run the cycle faster).
class Animator : public Component {
public:
    static void DeclareFields(FieldList<Animator>& f);

    void SetFloat(std::string_view name, float value) { values_[ParameterId(name)] = value; }
    // 0 for a parameter never set.
    float GetFloat(std::string_view name) const;
    // A parameter's id, resolved once by whoever sets it every frame; a name never
    // set is added at 0. Ids stay valid for the animator's life.
    int ParameterId(std::string_view name);
    void SetFloat(int id, float value) { values_[static_cast<std::size_t>(id)] = value; }
    float GetFloat(int id) const { return values_[static_cast<std::size_t>(id)]; }

    // 0..1 through one stride of the run cycle, advanced by scaled time.
    float CyclePhase() const { return phase_; }
    // How far the limbs swing, 0..1, from "Speed".
    float SwingAmount() const;

    void OnCreated() override;
    void OnFrame() override;

    // Full cycles per second at Speed 1.
    float cyclesPerSecond = 1.6f;

private:
    // "Speed" is always parameter 0: the cycle reads it every frame.
    static constexpr int kSpeed = 0;
    // A handful of names at most: a linear search beats a map.
    std::vector<std::string> names_{"Speed"};
    std::vector<float> values_{0.0f};
    float phase_ = 0.0f;
};

}  // namespace herd
