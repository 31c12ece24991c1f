#pragma once

#include <map>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

// The animation controller: named float parameters, and the procedural run
// cycle they drive for the person figures on its object and below. "Speed" 0
// stands still; 1 is a full run (larger values run the cycle faster).
class Animator : public Component {
public:
    static void DeclareFields(FieldList<Animator>& f);

    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    // 0 for a parameter never set.
    float GetFloat(const std::string& name) const;

    // 0..1 through one stride of the run cycle, advanced by scaled time.
    float CyclePhase() const { return phase_; }
    // How far the limbs swing, 0..1, from "Speed".
    float SwingAmount() const;

    void OnCreated() override;
    void OnFrame() override;

    // Full cycles per second at Speed 1.
    float cyclesPerSecond = 1.6f;

private:
    std::map<std::string, float, std::less<>> floats_;
    float phase_ = 0.0f;
};

}  // namespace herd
