#pragma once

#include <vector>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"

namespace herd {

class RandomDistributor;
class SphereCollider;
class SpriteRenderer;
class TextLabel;

// An idle group of persons standing in a point-set formation, with a count label
// and a badge. A player carrier that runs into its sphere takes its persons in
// (SpringCollider) and then retires it.
class NeutralCrowd : public Component {
public:
    static void DeclareFields(FieldList<NeutralCrowd>& f);

    void OnActivated() override { SetEvents(true); }
    void OnDeactivated() override { SetEvents(false); }

    void SceneStart();
    // Forgets the persons (they stay where they stand) and hides the label and the badge.
    void DeactivateCrowd();

    const std::vector<Handle<SceneObject>>& CrowdList() const { return crowdList; }
    SphereCollider* Sphere() const { return sphereCollider.Get(); }
    TextLabel* CrowdInfoText() const { return crowdInfoText.Get(); }
    SpriteRenderer* CrowdInfoSprite() const { return crowdInfoSprite.Get(); }

    Handle<SceneObject> pointsHolder;
    int crowdSize = 5;
    MaterialRef neutralMaterial;

private:
    void SetEvents(bool enable);
    void CreateCrowd(RandomDistributor* randomDistScript);
    void PlacePerson(SceneObject& person, const glm::vec3& offset);
    void JournalPlacement() const;

    std::vector<Handle<SceneObject>> crowdList;
    Handle<SceneObject> crowdUIParent;
    Handle<TextLabel> crowdInfoText;
    Handle<SpriteRenderer> crowdInfoSprite;
    Handle<SphereCollider> sphereCollider;
};

}  // namespace herd
