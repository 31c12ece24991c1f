/*
 * Turns a JSON list of timed actions into a checked script in frame order and plays it into a
 * running game. Load refuses the whole file when an entry is bad, so Feed can rely on each action
 * having a valid frame and the fields its kind needs. Feed finds a frame's actions by binary
 * search and queues presses, moves and releases on the pointer, while hide and show go to the
 * social client. The release of a click falls on the frame after its press, so Feed has to be
 * called for consecutive frames, also for those without actions.
 */
#include "tools/InputScript.h"

#include "tools/ScreenClick.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/input/Pointer.h"
#include "platform/log/QuotedText.h"
#include "platform/render/Camera.h"
#include "platform/data/JsonFile.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ScreenElement.h"

namespace herd {

using nlohmann::json;

namespace {

// Leaves out untouched unless the value is a list of exactly two numbers.
bool ReadPair(const json& value, glm::vec2& out) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
    out = {value[0].get<float>(), value[1].get<float>()};
    return true;
}

// A name from the script, quoted with what is not printable escaped.
std::string Quoted(const std::string& text) { return QuoteText(text, 200); }

}  // namespace

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.string();
    // The text is held whole while it is read: an absurd script is refused before that.
    std::error_code ec;
    // A path that is not a regular file skips the size check and is left to ReadJsonListFile
    // below.
    if (std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > kMaxFileBytes) {
        error = name + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MB; a script holds at most " +
                std::to_string(kMaxActions) + " actions";
        return std::nullopt;
    }
    InputScript script;
    // Each entry becomes an action as it is read: the parsed file never sits in memory whole.
    auto take = [&](const json& entry, std::size_t i, std::string& why) {
        const std::string where = name + ": [" + std::to_string(i) + "]";
        auto fail = [&](const std::string& what) {
            why = where + ": " + what;
            return false;
        };
        // The index counts from 0, so entry 1000000 is the first one refused.
        if (i >= kMaxActions)
            return fail("more than " + std::to_string(kMaxActions) + " actions; a script holds at most that many");
        if (!entry.is_object()) return fail("expected an object such as {\"frame\": 30, \"down\": [x, y]}");
        // Unknown keys are refused before anything else is read, so a misspelt key is named in the
        // message instead of being ignored.
        for (auto& [key, value] : entry.items())
            if (key != "frame" && key != "down" && key != "move" && key != "up" && key != "world" && key != "start" &&
                key != "click" && key != "hide" && key != "show")
                return fail(PrintableText(key, 80) + ": unknown key");
        auto frame = entry.find("frame");
        // A number written with a fraction, such as 30.0, is refused too, because JSON reads it as
        // a float.
        if (frame == entry.end() || !frame->is_number_integer() || frame->get<long long>() < 0)
            return fail("frame: expected a frame number 0 or above");
        Action action;
        action.frame = frame->get<long long>();
        action.entry = i;
        // Counts the keys that name an action. "world" is left out because it only gives a
        // position to one of them: "down": true beside "world": [1, 2] counts as 1.
        const int kinds = static_cast<int>(entry.contains("down")) + static_cast<int>(entry.contains("move")) +
                          static_cast<int>(entry.contains("up")) + static_cast<int>(entry.contains("start")) +
                          static_cast<int>(entry.contains("click")) + static_cast<int>(entry.contains("hide")) +
                          static_cast<int>(entry.contains("show"));
        if (kinds != 1)
            return fail("expected exactly one of \"down\", \"move\", \"up\", \"click\", \"start\", \"hide\" or \"show\"");
        const char* visibility = entry.contains("hide") ? "hide" : entry.contains("show") ? "show" : nullptr;
        if (visibility && entry.contains("world")) return fail(std::string("world: a \"") + visibility + "\" has no position");
        const json* click = entry.contains("click") ? &entry["click"] : nullptr;
        if (visibility) {
            if (entry[visibility] != true) return fail(std::string(visibility) + ": expected true");
            action.kind = entry.contains("hide") ? Kind::Hide : Kind::Show;
        } else if (auto start = entry.find("start"); start != entry.end()) {
            if (*start != true) return fail("start: expected true");
            action.kind = Kind::StartGame;
        } else if (auto up = entry.find("up"); up != entry.end()) {
            if (*up != true) return fail("up: expected true");
            if (entry.contains("world")) return fail("world: an \"up\" has no position");
            action.kind = Kind::Up;
        } else if (click && click->is_string()) {
            if (click->get<std::string>().empty()) return fail("click: expected the name of a screen element's object");
            if (entry.contains("world")) return fail("world: a click on an element has no ground point");
            action.kind = Kind::Click;
            action.element = click->get<std::string>();
        } else {
            // Left here are down, move and a click that is not a name, the kinds that need a
            // point. Each ends up with either a ground point or a pixel, never both.
            const char* key = click ? "click" : entry.contains("down") ? "down" : "move";
            action.kind = click ? Kind::Click : entry.contains("down") ? Kind::Down : Kind::Move;
            const json& value = entry[key];
            // A ground point either inside the action or beside it; a position object holds
            // nothing else, so a second point (a "screen" beside the "world") is never dropped silently.
            const json* world = nullptr;
            if (value.is_object()) {
                for (auto& [inner, ignored] : value.items())
                    if (inner != "world")
                        return fail(std::string(key) + "." + PrintableText(inner, 80) +
                                    ": unknown key of a position (a position is [x, y] in screen pixels or "
                                    "{\"world\": [x, z]})");
                world = value.contains("world") ? &value["world"] : nullptr;
            }
            if (auto beside = entry.find("world"); beside != entry.end()) {
                // Asking for true here means a position inside the action and one beside it cannot
                // both be given.
                if (value != true) return fail(std::string(key) + ": expected true next to \"world\"");
                world = &*beside;
            }
            if (world) {
                glm::vec2 ground;
                if (!ReadPair(*world, ground)) return fail("world: expected [x, z]");
                action.world = ground;
            } else {
                glm::vec2 pixel;
                if (!ReadPair(value, pixel))
                    return fail(std::string(key) + (click ? ": expected [x, y] in screen pixels, {\"world\": [x, z]} or "
                                                            "the name of a screen element's object"
                                                          : ": expected [x, y] in screen pixels"));
                action.screen = pixel;
            }
        }
        // Still played in frame order; a designer who wrote them otherwise hears of it.
        if (!script.actions_.empty() && action.frame < script.actions_.back().frame && script.outOfOrder_.empty())
            script.outOfOrder_ = where + ": frame " + std::to_string(action.frame) + " comes after frame " +
                                 std::to_string(script.actions_.back().frame) + " of the entry before it; actions run "
                                 "in frame order";
        script.actions_.push_back(action);
        return true;
    };
    if (!ReadJsonListFile(file, take, error)) {
        if (error.ends_with(": top level: expected a list")) error += " of pointer actions";
        return std::nullopt;
    }
    // The sort is stable so that actions of one frame keep their order in the file; a down and an
    // up written for the same frame would otherwise be free to swap. The binary searches in
    // Unplayed and Feed depend on this order.
    std::stable_sort(script.actions_.begin(), script.actions_.end(),
                     [](const Action& a, const Action& b) { return a.frame < b.frame; });
    script.fileName_ = name;
    return script;
}

std::string InputScript::Unplayed(long long framesRun) const {
    // A run of 600 frames covers frames 0 to 599, so an action at 599 was reached and one at 600
    // is the first reported.
    auto first = std::lower_bound(actions_.begin(), actions_.end(), framesRun,
                                  [](const Action& a, long long f) { return a.frame < f; });
    if (first == actions_.end()) return {};
    const auto count = actions_.end() - first;
    return fileName_ + ": [" + std::to_string(first->entry) + "]: " +
           (count == 1 ? std::string("its action") : std::to_string(count) + " actions from it on") + " (frame " +
           std::to_string(first->frame) + ") come after the run's last frame " + std::to_string(framesRun - 1) +
           " and were not applied";
}

bool InputScript::Feed(Runtime& runtime, long long frame, std::string& error) const {
    Pointer& pointer = runtime.GetPointer();
    // Runs on every call, before this frame's own actions, so that a start press from the frame
    // before gets its release even when the script has nothing here.
    startClicker_.BeforeFrame(runtime);
    // The actions are in frame order: only those of the frame before and of this one are read.
    auto byFrame = [](const Action& a, long long f) { return a.frame < f; };
    // Splits out two neighbouring ranges: [previous, current) holds the actions of frame - 1 and
    // [current, next) those of this frame. At frame 31 they are the actions of 30 and of 31.
    auto previous = std::lower_bound(actions_.begin(), actions_.end(), frame - 1, byFrame);
    auto current = std::lower_bound(previous, actions_.end(), frame, byFrame);
    auto next = std::lower_bound(current, actions_.end(), frame + 1, byFrame);
    // A click's release comes first on the frame after its press.
    for (auto it = previous; it != current; ++it)
        if (it->kind == Kind::Click && it->frame + 1 == frame) pointer.QueueUp();
    for (auto it = current; it != next; ++it) {
        const Action& action = *it;
        if (action.kind == Kind::StartGame) {
            // The start button when the screen has one; else the start it would raise.
            StartGame(runtime, startClicker_);
            continue;
        }
        if (action.kind == Kind::Hide || action.kind == Kind::Show) {
            runtime.Social().SetGameShown(action.kind == Kind::Show);
            continue;
        }
        if (action.kind == Kind::Up) {
            pointer.QueueUp();
            continue;
        }
        // The zero is only a placeholder: an action without a pixel has an element or a ground
        // point, which sets the position below.
        glm::vec2 pixel = action.screen.value_or(glm::vec2(0.0f));
        if (!action.element.empty()) {
            // The element is looked up when the click is played, not at load, so it is found where
            // it stands on this frame.
            const ScreenElement* element = ActiveElementNamed(runtime.CurrentScene(), action.element, runtime.ScreenSize());
            if (!element) {
                error = fileName_ + ": [" + std::to_string(action.entry) + "]: click: no active screen element named " +
                        Quoted(action.element) + " at frame " + std::to_string(frame);
                // Actions of this frame that came before the failing one are already queued and
                // stay so.
                return false;
            }
            pixel = element->Rect(runtime.ScreenSize()).Center();
        } else if (action.world) {
            Camera* camera = Camera::Main(runtime.CurrentScene());
            if (!camera) continue;  // nothing shows the ground
            // The script's second coordinate is the ground's z, and the height is taken as 0. The
            // projection uses the camera of this frame, so the same ground point can land on
            // another pixel later.
            const glm::vec3 p = camera->WorldToScreenPoint({action.world->x, 0.0f, action.world->y}, runtime.ScreenSize());
            pixel = {p.x, p.y};
        }
        // A click is queued as a plain press here; its release comes from the loop over the
        // previous frame's actions in the next call.
        if (action.kind == Kind::Move)
            pointer.QueueMove(pixel);
        else
            pointer.QueueDown(pixel);
    }
    return true;
}

}  // namespace herd
