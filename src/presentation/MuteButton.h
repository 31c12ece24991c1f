#pragma once

#include <string>

#include "platform/data/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Button.h"

namespace herd {

// The sound on/off switch on the level's screens, beside a Button on its object: a click
// flips the player's stored choice (SoundSettings.h), which lasts across runs, and the
// audio output at once. The button's label and colour show the state it is in.
class MuteButton : public Component {
public:
    static void DeclareFields(FieldList<MuteButton>& f);

    void OnCreated() override;
    void Toggle();

    std::string soundOnLabel = "SOUND ON";
    std::string soundOffLabel = "SOUND OFF";
    // The button's colour while sound is off; while it is on, the colour the scene gave it.
    Color soundOffColor{0.3f, 0.3f, 0.32f, 0.85f};

private:
    void Show(bool muted);

    Handle<Button> button;
    Color soundOnColor;
};

}  // namespace herd
