/*
 * Turns a JSON list of timed pointer actions into calls on the running game. Load stops at the
 * first bad entry, so a script is either whole or absent. Feed is then called with a frame number
 * and replays that frame's actions, turning ground points into pixels only at that moment, with
 * the camera as it stands then.
 */
#include "app/InputScript.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/EventManager.h"
#include "platform/input/Pointer.h"
#include "platform/render/Camera.h"
#include "platform/runtime/JsonFile.h"
#include "platform/runtime/Runtime.h"

namespace herd {

using nlohmann::json;

namespace {

// The size is checked before the elements are read, and out is left alone on failure.
bool ReadPair(const json& value, glm::vec2& out) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
    out = {value[0].get<float>(), value[1].get<float>()};
    return true;
}

}  // namespace

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string& error) {
    json doc;
    if (!ReadJsonFile(file, doc, error)) return std::nullopt;
    const std::string name = file.string();
    if (!doc.is_array()) {
        error = name + ": top level: expected a list of pointer actions";
        return std::nullopt;
    }
    InputScript script;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const json& entry = doc[i];
        const std::string where = name + ": [" + std::to_string(i) + "]";
        // Returns nullopt so that a check can report and leave Load in one statement, giving a
        // line such as "taps.json: [2]: up: expected true".
        auto fail = [&](const std::string& what) {
            error = where + ": " + what;
            return std::nullopt;
        };
        if (!entry.is_object()) return fail("expected an object such as {\"frame\": 30, \"down\": [x, y]}");
        for (auto& [key, value] : entry.items())
            if (key != "frame" && key != "down" && key != "move" && key != "up" && key != "world" && key != "start")
                return fail(key + ": unknown key");
        // 30.0 is refused as well as -1, since the parser keeps it as a floating-point number.
        auto frame = entry.find("frame");
        if (frame == entry.end() || !frame->is_number_integer() || frame->get<long long>() < 0)
            return fail("frame: expected a frame number 0 or above");
        Action action;
        action.frame = frame->get<long long>();
        // "world" is left out of the count because it only qualifies a down or a move. An entry
        // with both "down" and "up" counts 2 and is refused.
        const int kinds = static_cast<int>(entry.contains("down")) + static_cast<int>(entry.contains("move")) +
                          static_cast<int>(entry.contains("up")) + static_cast<int>(entry.contains("start"));
        if (kinds != 1) return fail("expected exactly one of \"down\", \"move\", \"up\" or \"start\"");
        if (auto start = entry.find("start"); start != entry.end()) {
            if (*start != true) return fail("start: expected true");
            action.kind = Kind::StartGame;
        } else if (auto up = entry.find("up"); up != entry.end()) {
            if (*up != true) return fail("up: expected true");
            if (entry.contains("world")) return fail("world: an \"up\" has no position");
            action.kind = Kind::Up;
        } else {
            const char* key = entry.contains("down") ? "down" : "move";
            action.kind = entry.contains("down") ? Kind::Down : Kind::Move;
            const json& value = entry[key];
            // A ground point either inside the action or beside it.
            const json* world = value.is_object() && value.contains("world") ? &value["world"] : nullptr;
            // {"down": {"world": [3, 5]}} and {"down": true, "world": [3, 5]} give the same
            // action; the second form insists on true, so two positions cannot be given at once.
            if (auto beside = entry.find("world"); beside != entry.end()) {
                if (value != true) return fail(std::string(key) + ": expected true next to \"world\"");
                world = &*beside;
            }
            if (world) {
                glm::vec2 ground;
                if (!ReadPair(*world, ground)) return fail("world: expected [x, z]");
                // The pair is x and z, so the y of this vector holds the z that Feed uses.
                action.world = ground;
            } else {
                glm::vec2 pixel;
                if (!ReadPair(value, pixel)) return fail(std::string(key) + ": expected [x, y] in screen pixels");
                action.screen = pixel;
            }
        }
        script.actions_.push_back(action);
    }
    // Stable, so a down and an up on the same frame keep their order in the file.
    std::stable_sort(script.actions_.begin(), script.actions_.end(),
                     [](const Action& a, const Action& b) { return a.frame < b.frame; });
    return script;
}

// Keeps no position between calls: each call scans the whole list for an exact frame match. A
// frame passed twice queues its actions twice, and a frame that is skipped loses them.
void InputScript::Feed(Runtime& runtime, long long frame) const {
    Pointer& pointer = runtime.GetPointer();
    for (const Action& action : actions_) {
        if (action.frame != frame) continue;
        if (action.kind == Kind::StartGame) {
            EventManager::GameStartEvent();
            continue;
        }
        if (action.kind == Kind::Up) {
            pointer.QueueUp();
            continue;
        }
        // Load fills either screen or world for a down or a move, so the zero is only a
        // placeholder until the ground point is projected.
        glm::vec2 pixel = action.screen.value_or(glm::vec2(0.0f));
        if (action.world) {
            Camera* camera = Camera::Main(runtime.CurrentScene());
            if (!camera) continue;  // nothing shows the ground
            const glm::vec3 p = camera->WorldToScreenPoint({action.world->x, 0.0f, action.world->y}, runtime.ScreenSize());
            pixel = {p.x, p.y};
        }
        if (action.kind == Kind::Down)
            pointer.QueueDown(pixel);
        else
            pointer.QueueMove(pixel);
    }
}

}  // namespace herd
