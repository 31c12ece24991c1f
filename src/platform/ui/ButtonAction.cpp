/*
 * Reads a button's action list from scene JSON and carries the actions out. Parsing checks the
 * whole list before replacing the member's, then hands each object path to the scene context with
 * a callback that fills in the action's target. Run later switches that target on or off.
 */
#include "platform/ui/ButtonAction.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneObject.h"
#include "platform/log/QuotedText.h"

namespace herd {

namespace {

constexpr const char* kForm = "expected {\"object\": path, \"active\": true, false or \"toggle\"}";

// Returns an empty string on success, otherwise the problem, which the parser prefixes with the
// entry's index, as in "[2]: active: ...".
std::string ReadSwitch(const nlohmann::json& value, ButtonAction::Switch& out) {
    if (value.is_boolean()) {
        out = value.get<bool>() ? ButtonAction::Switch::On : ButtonAction::Switch::Off;
        return {};
    }
    if (value == "toggle") {
        out = ButtonAction::Switch::Toggle;
        return {};
    }
    return "active: expected true, false or \"toggle\"";
}

}  // namespace

// Toggle is worked out from the target's state at the time of the run; without a target nothing
// happens.
void ButtonAction::Run() const {
    SceneObject* target = object.Get();
    if (!target) return;
    target->SetActive(active == Switch::Toggle ? !target->ActiveSelf() : active == Switch::On);
}

CustomFieldParser CustomField<std::vector<ButtonAction>>::Parser() {
    return [](void* member, const nlohmann::json& value, const FieldContext& context) -> std::string {
        if (!value.is_array()) return std::string("expected a list of actions, each ") + kForm;
        // Filled apart from the member, so a bad later entry leaves the old list untouched.
        std::vector<ButtonAction> actions(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            const nlohmann::json& entry = value[i];
            const std::string where = "[" + std::to_string(i) + "]: ";
            if (!entry.is_object()) return where + kForm;
            for (auto& [key, v] : entry.items())
                if (key != "object" && key != "active") return where + "unknown key " + QuoteText(key) + " (object, active)";
            auto path = entry.find("object");
            if (path == entry.end() || !path->is_string()) return where + "object: expected an object path";
            auto active = entry.find("active");
            if (active == entry.end()) return where + "active: expected true, false or \"toggle\"";
            if (std::string problem = ReadSwitch(*active, actions[i].active); !problem.empty()) return where + problem;
        }
        // An empty list has no paths to resolve, so it is accepted without a scene.
        if (!value.empty() && !context.referToObject) return "object paths can only be read within a scene";
        auto& list = *static_cast<std::vector<ButtonAction>*>(member);
        list = std::move(actions);
        // The list lives in the component until the scene is built; a later value for the
        // same field (a template instance's override) registers after this one and wins.
        for (std::size_t i = 0; i < value.size(); ++i)
            context.referToObject(value[i]["object"].get<std::string>(), [&list, i](SceneObject& target) {
                // If an override shortens the list from three actions to one, the earlier
                // callbacks for indexes 1 and 2 fall outside it and are skipped.
                if (i < list.size()) list[i].object = HandleOf(target);
            });
        return {};
    };
}

}  // namespace herd
