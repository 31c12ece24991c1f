#pragma once

#include <glm/glm.hpp>

#include "platform/render/Gradient.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"

namespace herd {

// Lays out the end-of-level run once the finish line is crossed: one module per
// person the crowd still has, one per frame along +z from spawnStart, each with a
// multiplier sign beside it (x1.0, x1.2, ... coloured along the gradient), then the
// closing piece, and announces OnEndLevelPreperationsEnd. Holds the multiplier
// earned, which the modules' triggers set as the crowd reaches them.
class EndLevelManager : public Component {
public:
    static Handle<EndLevelManager> Instance;

    static void DeclareFields(FieldList<EndLevelManager>& f);

    // The handler of OnPlayingEndLevel: lays out a run for the crowd's size now.
    void Init();

    float TotalMultiplierEarned() const { return totalMultiplierEarned; }
    // Journalled (kind "multiplier") as it changes.
    void SetTotalMultiplierEarned(float value);
    float SignStartAmount() const { return signStartAmount; }

    void OnCreated() override;
    void OnActivated() override { SetEvents(true); }
    void OnDeactivated() override { SetEvents(false); }

    // The sideways distance unit of the signs is multiplied by this.
    static constexpr float kSignSpacing = 2.35f;
    // Where the closing piece stands, whatever spawnStart says: on the track's centre line, this high.
    static constexpr float kClosingPieceHeight = 0.112f;
    // The module's child that holds its trigger.
    static constexpr int kModuleTriggerChild = 2;

    Handle<SceneObject> moduleHolder;
    Handle<SceneObject> signHolder;
    TemplateRef endLevelObjectTemplate;
    TemplateRef multiplierSingTemplate;
    TemplateRef endLevelEndTemplate;
    Handle<SceneObject> spawnStart;
    float columnBetweenDistance = 1.0f;
    float rowBetweenDistanceSign = 1.0f;
    float multiplierIncreaseAmount = 0.2f;
    float totalMultiplierEarned = 0.0f;
    Gradient multiplierSignColorGradient;

private:
    void SetEvents(bool enable);
    Routine SpawnObjects(int count);
    void SpawnModule(const glm::vec3& pos);
    void SpawnSign(const glm::vec3& pos, int i, int count);
    void JournalMultiplier() const;

    float tGradient = 0.0f;
    float signStartAmount = 1.0f;
};

}  // namespace herd
