#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace herd {

void Animator::DeclareFields(FieldList<Animator>& f) { f.Add("cyclesPerSecond", &Animator::cyclesPerSecond).Min(0); }

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

float Animator::SwingAmount() const { return std::clamp(GetFloat("Speed"), 0.0f, 1.0f); }

void Animator::OnCreated() {
    // Persons of one crowd start at different points of the stride, the same on every run.
    std::string place = Object().Path() + "#" + std::to_string(GetTransform().SiblingIndex());
    phase_ = static_cast<float>(std::hash<std::string>{}(place) % 1000u) / 1000.0f;
}

void Animator::OnFrame() {
    float speed = std::max(GetFloat("Speed"), 0.0f);
    phase_ = std::fmod(phase_ + FrameDelta() * speed * cyclesPerSecond, 1.0f);
}

}  // namespace herd
