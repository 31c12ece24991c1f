#include "platform/render/Animator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace herd {

void Animator::DeclareFields(FieldList<Animator>& f) { f.Add("cyclesPerSecond", &Animator::cyclesPerSecond).Min(0); }

float Animator::GetFloat(std::string_view name) const {
    auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? 0.0f : values_[static_cast<std::size_t>(it - names_.begin())];
}

int Animator::ParameterId(std::string_view name) {
    auto it = std::find(names_.begin(), names_.end(), name);
    if (it != names_.end()) return static_cast<int>(it - names_.begin());
    names_.emplace_back(name);
    values_.push_back(0.0f);
    return static_cast<int>(names_.size()) - 1;
}

float Animator::SwingAmount() const { return std::clamp(GetFloat(kSpeed), 0.0f, 1.0f); }

void Animator::OnCreated() {
    // Persons of one crowd start at different points of the stride, the same on every run.
    // Hashed as the text "path#index"; the buffer is kept, as a pool makes a thousand at once.
    static thread_local std::string place;
    place.clear();
    Object().AppendPath(place);
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, GetTransform().SiblingIndex()).ptr;
    place += '#';
    place.append(digits, static_cast<std::size_t>(end - digits));
    phase_ = static_cast<float>(std::hash<std::string_view>{}(place) % 1000u) / 1000.0f;
}

void Animator::OnFrame() {
    float speed = std::max(GetFloat(kSpeed), 0.0f);
    phase_ = std::fmod(phase_ + FrameDelta() * speed * cyclesPerSecond, 1.0f);
}

}  // namespace herd
