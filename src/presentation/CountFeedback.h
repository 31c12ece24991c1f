#pragma once

#include "platform/data/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

class TextLabel;

// Makes the player crowd's count (the label on its object) answer every change: it
// pops up in size and flashes `gainColor` when the crowd grows, `lossColor` when it
// shrinks, then settles back to the label's own size and colour.
class CountFeedback : public Component {
public:
    static void DeclareFields(FieldList<CountFeedback>& f);

    void OnFrame() override;

    Color gainColor{0.35f, 1.0f, 0.45f, 1.0f};
    Color lossColor{1.0f, 0.3f, 0.25f, 1.0f};
    float popScale = 1.4f;     // the size at the top of the pop, times the label's own
    float popDuration = 0.3f;  // seconds for the pop and the flash to settle

private:
    void Start(TextLabel& label, bool gain);

    bool bKnown = false;
    int shown = 0;
    float age = -1.0f;  // seconds since the last change; below 0 when settled
    float baseSize = 1.0f;
    Color baseColor;
    Color flash;
};

// The pop's size factor `t` seconds into it (1 at both ends, `top` at the middle).
float PopFactor(float t, float duration, float top);

}  // namespace herd
