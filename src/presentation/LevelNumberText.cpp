/*
 * Fills the screen text on its object with the saved level number when the scene-start event
 * comes, and listens for that event only while active.
 */
#include "presentation/LevelNumberText.h"

#include <string>

#include "core/EventManager.h"
#include "core/PreferenceManager.h"
#include "platform/scene/SceneChecks.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ScreenText.h"

namespace herd {

void LevelNumberText::DeclareFields(FieldList<LevelNumberText>& f) {
    f.Check(expect::Self().Carries<ScreenText>("the text it writes"));
}

void LevelNumberText::SetEvents(bool enable) {
    static constexpr EventBinding<LevelNumberText> kEvents[] = {
        {EventManager::OnSceneStart, &LevelNumberText::SceneStart},
    };
    SetEventBindings(*this, kEvents, enable);
}

void LevelNumberText::SceneStart() {
    // Looked up when the event comes, not kept; without the saved preferences or a text, nothing
    // is written.
    const PreferenceManager* saved = PreferenceManager::instance.Get();
    ScreenText* text = Object().GetComponent<ScreenText>();
    if (saved && text) text->SetText("LEVEL " + std::to_string(saved->CurrentLevel()));
}

}  // namespace herd
