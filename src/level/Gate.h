#pragma once

#include <string>

#include "core/GameEnums.h"
#include "level/GateColors.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"

namespace herd {

class ParticleSystem;
class SpriteRenderer;
class TextLabel;

// The presentation of a gate across the track: at scene start it colours the
// gate by its operation, shows the operation's sign and its number, and fades
// sign, panel and label in once the player crowd comes near. Its GateCollider
// (on a direct child) applies the operation and counts the gate down.
class Gate : public Component {
public:
    static void DeclareFields(FieldList<Gate>& f);

    // Child index of each operation's sign under gateOperationInfoParent.
    static constexpr int kMultiplySign = 0;
    static constexpr int kDivideSign = 1;
    static constexpr int kSubtractSign = 2;
    static constexpr int kAddSign = 3;

    void OnActivated() override { SetEvents(true); }
    void OnDeactivated() override { SetEvents(false); }
    // Labels, hints and the autoplayer look gates up without walking a scene of thousands.
    bool ListedByScene() const override { return true; }

    void SceneStart();
    // Rewrites the label from the gate's current numbers.
    void UpdateInfoText();

    int NumMultiplier() const { return numMultiplier; }
    int DivideAfterCnt() const { return divideAfterCnt; }
    EGateType GateType() const { return gateType; }
    int NumGateInteraction() const { return numGateInteraction; }
    void SetNumGateInteraction(int value) { numGateInteraction = value; }

    ParticleSystem* Particle() const;
    SpriteRenderer* GateSpriteRenderer() const;

    EGateType gateType = EGateType::None;
    Handle<SceneObject> gateOperationInfoParent;
    int numGateInteraction = 30;
    int numMultiplier = 3;
    int divideAfterCnt = 3;
    // Color Settings
    GateColors colors;
    float minTextVisibilityDistance = 10.0f;
    bool bIsGateScaled = false;
    Handle<SceneObject> leftPillar;
    Handle<SceneObject> rightPillar;
    Handle<TextLabel> gateInfo;
    Handle<SceneObject> signInfo;
    float gateInfoXOffset = 0.5f;
    float signInfoXOffset = 0.5f;

private:
    void SetEvents(bool enable);
    void SetInfoText(const std::string& text);
    void InitializeInfoTextObjects(const std::string& text, int index);
    void ArrangeGateUIPositons();
    void ApplyColors();
    Routine CO_ActivateTextsByDistance(Handle<SpriteRenderer> operationSprite);
    Routine LerpAlpha(Handle<SpriteRenderer> operationSprite);

    Handle<ParticleSystem> particle;
    Handle<SpriteRenderer> gateSpriteRenderer;
};

// The colour entry of an operation (0 for add and multiply, 1 for subtract and
// divide), or -1 for a gate that takes no colours.
int GateColorIndex(EGateType type);
// The sign child of an operation, or -1.
int GateSignIndex(EGateType type);
// True for the four operations.
bool IsGateOperation(EGateType type);
// The gate as the player reads it now, its sign and number: "+10", "x2", "-5",
// "÷3"; "" for a gate without an operation.
std::string GateReading(const Gate& gate);

}  // namespace herd
