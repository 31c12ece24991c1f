#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace herd {

class Camera;
class Gate;
class SpriteRenderer;
class TextLabel;
struct ScreenRect;
struct GatePart;

// Lifts a crowd's count label (on the label's own object) just high enough that, on
// the screen, it stays clear of every gate's sign and number, and lowers it again
// once the way is clear; where no lift up to maxLift clears it (the crowd right under
// a gate), the number and sign it would cover give way for that frame. Without it the count runs into a gate's number as the crowd
// passes ("+" "21" "4" reads as "+214").
class LabelClearance : public Component {
public:
    static void DeclareFields(FieldList<LabelClearance>& f);

    void OnAfterFrame() override;

    float maxLift = 2.5f;     // metres above where the scene put the label
    float liftSpeed = 6.0f;  // metres per second, on the way down (it rises at once)

private:
    ScreenRect RectAt(float lift, const Camera& camera, glm::vec2 screen) const;
    void FadeWhatItCovers(const std::vector<GatePart>& parts, const ScreenRect& own);

    std::vector<Handle<Gate>> gates;
    std::vector<Handle<TextLabel>> fadedNumbers;
    std::vector<Handle<SpriteRenderer>> fadedSigns;
    bool bFoundGates = false;
    float baseY = 0.0f;
    float lift = 0.0f;
};

// A label's rectangle on the screen as the renderer lays it out (faced to the camera).
ScreenRect LabelScreenRect(const TextLabel& label, glm::vec3 at, const Camera& camera, glm::vec2 screen);

}  // namespace herd
