/*
 * Flips the stored mute choice on a click and makes the button show the result. The runtime's
 * settings hold the state; this keeps just the button and its scene colour, so each toggle works
 * from the stored value.
 */
#include "presentation/MuteButton.h"

#include "platform/runtime/Runtime.h"
#include "platform/scene/SceneChecks.h"
#include "platform/scene/SceneObject.h"
#include "presentation/SoundSettings.h"

namespace herd {

void MuteButton::DeclareFields(FieldList<MuteButton>& f) {
    f.Add("soundOnLabel", &MuteButton::soundOnLabel)
        .Add("soundOffLabel", &MuteButton::soundOffLabel)
        .Add("soundOffColor", &MuteButton::soundOffColor);
    f.Check(expect::Self().Carries<Button>("the press that turns sound off and on"));
}

void MuteButton::OnCreated() {
    button = HandleOf(Object().GetComponent<Button>());
    if (!button) return;
    // Must be read before the first `Show`, which replaces the button's colour when sound starts
    // out muted.
    soundOnColor = button->color;
    button->AddListener(*this, [this] { Toggle(); });
    if (Runtime* runtime = GetRuntime()) Show(SoundMuted(runtime->Settings()));
}

void MuteButton::Toggle() {
    Runtime* runtime = GetRuntime();
    if (!runtime) return;
    const bool muted = !SoundMuted(runtime->Settings());
    SetSoundMuted(*runtime, muted);
    Show(muted);
}

void MuteButton::Show(bool muted) {
    Button* target = button.Get();
    if (!target) return;
    target->label = muted ? soundOffLabel : soundOnLabel;
    target->color = muted ? soundOffColor : soundOnColor;
}

}  // namespace herd
