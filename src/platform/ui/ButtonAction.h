#pragma once

#include <vector>

#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace herd {

class SceneObject;

// What a button's scene data can do on a click without code: switch an object on
// or off, or flip it. Scene form: {"object": "Canvas/Settings", "active": true},
// with "active" true, false or "toggle"; the path reads like any reference field.
struct ButtonAction {
    enum class Switch { On, Off, Toggle };

    Handle<SceneObject> object;
    Switch active = Switch::On;

    // Does nothing once the object is gone.
    void Run() const;
    friend bool operator==(const ButtonAction&, const ButtonAction&) = default;
};

template <>
struct CustomField<std::vector<ButtonAction>> {
    static CustomFieldParser Parser();
    static constexpr const char* name = "ButtonActions";
};

}  // namespace herd
