/*
 * Turns an object's name into a pointer press at the centre of its element's rectangle. The lookup
 * and the rectangle take the same screen size from the runtime, and one flag carries the owed
 * release from a successful click to the next per-frame call. Starting the game tries that click
 * first and raises the event itself only when the click finds nothing.
 */
#include "tools/ScreenClick.h"

#include "core/EventManager.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ScreenElement.h"
#include "platform/ui/ScreenVisibility.h"

namespace herd {

const ScreenElement* ActiveElementNamed(const Scene& scene, const std::string& name, glm::vec2 screen) {
    for (const ScreenElement* element : scene.FindAll<ScreenElement>())
        if (element->Object().Name() == name && ShowsSomething(*element, screen)) return element;
    return nullptr;
}

std::optional<glm::vec2> ElementCentre(Runtime& runtime, const std::string& name) {
    const ScreenElement* element = ActiveElementNamed(runtime.CurrentScene(), name, runtime.ScreenSize());
    if (!element) return std::nullopt;
    return element->Rect(runtime.ScreenSize()).Center();
}

bool ScreenClicker::Click(Runtime& runtime, const std::string& name) {
    std::optional<glm::vec2> centre = ElementCentre(runtime, name);
    if (!centre) return false;
    runtime.GetPointer().QueueDown(*centre);
    // Set only after a press was queued, so a failed lookup never leads to a release without its
    // press.
    releaseDue_ = true;
    return true;
}

void ScreenClicker::BeforeFrame(Runtime& runtime) {
    if (!releaseDue_) return;
    runtime.GetPointer().QueueUp();
    releaseDue_ = false;
}

bool StartGame(Runtime& runtime, ScreenClicker& clicker) {
    if (clicker.Click(runtime, kStartButtonName)) return true;
    EventManager::GameStartEvent();
    return false;
}

}  // namespace herd
