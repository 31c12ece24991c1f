#pragma once

#include <algorithm>

#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "core/Crowd.h"
#include "core/GameEnums.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/render/Material.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"

namespace herd {

class Animator;
class RigidBody;
class ConfigurableJoint;
class RandomDistributor;
class TextLabel;

// A crowd: persons riding on carriers that are tied by springs to formation
// slots, led by a follow body. The formation side adds, removes and compacts;
// the movement side runs the player crowd along its free ray directions and
// moves enemy crowds on request.
class CrowdController : public Crowd {
public:
    // Slots one crowd makes at most, each with its carrier: bodies the physics steps every
    // step whether or not anyone rides them. Points past it get none. A big person pool earns
    // room for its persons: twice the pool (the pool itself is bounded by the loader).
    static constexpr int kMaxSlots = 4096;
    static int MaxSlots(int characterPoolSize) { return std::max(kMaxSlots, 2 * characterPoolSize); }
    // How wide a carrier is: formation points closer than this start carriers inside each other.
    static constexpr float kCarrierWidth = 0.6f;

    static void DeclareFields(FieldList<CrowdController>& f);

    // Formation
    void AddToCrowd(SceneObject& character, bool bIsInitialCall) override;
    void RemoveFromCrowd(SceneObject& character) override;
    bool IsCrowdHasEmptySlots() const override;

    // Movement
    void MoveCrowd(const glm::vec3& velocityDirection) override;
    void StopCrowd() override;
    glm::vec3 CameraFollowOrigin() const override { return cameraFollowOrigin; }

    ECrowdType CrowdType() const override { return crowdType; }
    int CrowdSize() const override { return static_cast<int>(filledPositionsList.size()); }
    const std::vector<Handle<SceneObject>>& PersonList() const override { return personList; }
    TextLabel* CrowdInfoText() const override;
    SceneObject* DebugOrigin() const { return debugOrigin.Get(); }
    float CrowdSpeed() const override { return crowdSpeed; }
    void SetCrowdSpeed(float speed) override { crowdSpeed = speed; }
    RigidBody* FollowBody() const;
    int CurrentCrowdSize() const { return currentCrowdSize; }
    bool HasReachedEndLevel() const { return bHasReachedEndLevel; }
    const std::vector<glm::vec3>& RayDirections() const { return rayDirections; }
    // Carrier i is tied to slot i for the crowd's life.
    int SlotCount() const { return static_cast<int>(slots.size()); }
    SceneObject* Slot(int i) const;
    SceneObject* Carrier(int i) const;
    // The free and the taken slots, each nearest the follow body first as of the last sorting.
    std::vector<SceneObject*> EmptyPositions() const { return SlotsOf(emptyPositionsList); }
    std::vector<SceneObject*> FilledPositions() const { return SlotsOf(filledPositionsList); }

    void OnCreated() override;
    void OnActivated() override { SetEvents(true); }
    void OnDeactivated() override { SetEvents(false); }

    // Handlers
    void SceneStart();
    void GameStart();
    void GameEnd();
    void PlayingEndLevel();

    ECrowdType crowdType = ECrowdType::None;
    MaterialRef characterMaterial;
    int initialCrowdSize = 10;
    float springForce = 10.0f;
    float springDamper = 1.0f;
    bool bShouldSpringBreak = false;
    float springBreakForce = 10.0f;
    PhysicsMaterial physicMaterial;
    Handle<RigidBody> crowdFollowObject;

    bool bCanMove = false;
    float crowdSpeed = 10.0f;
    float maxDistanceBetweenOrigins = 2.5f;
    float closestDistanceToPoint = 1.0f;
    Handle<SceneObject> debugOrigin;
    float rayAreaAngle = 90.0f;
    int angleBetweenRays = 45;
    float rayDistance = 1.0f;
    LayerMask rayMask;
    bool bDrawGizmos = false;
    glm::vec3 cameraFollowOrigin{0.0f};

private:
    void SetEvents(bool enable);
    void InitialRayCalculation();

    // Formation
    void CreateCrowd();
    void CreateSlotAndCarrier(int i, const glm::vec3& offset, SceneObject& slotHolder, SceneObject& carrierHolder,
                              int hollowLayer);
    void Recolour(SceneObject& person) const;
    void UpdateCrowdInfoText();
    static void ShiftListElements(std::vector<int>& removeList, std::vector<int>& addList, int element);
    std::vector<glm::vec3> FormationPositions() const;
    std::vector<SceneObject*> SlotsOf(const std::vector<int>& list) const;
    // Both lists by distance from the follow body, on positions from FormationPositions.
    void SortLists(const std::vector<glm::vec3>& positions);
    void ShiftPositions(std::vector<glm::vec3> positions);
    void SortAndCompact();
    void CheckForPersonCount();
    void OnDefeat();
    int CarrierIndexOf(const SceneObject& carrier) const;
    // The carrier still tied to slot i, or null once its joint broke.
    SceneObject* CarrierOfSlot(int slot) const;
    void SetCarrierLayerForPerson(SceneObject& carrier) const;
    SceneObject* LabelHolder() const;
    Routine CO_CrowdCanditateDistanceCheck(Handle<SceneObject> parent, Handle<SceneObject> candidate);
    Routine CO_MoveToPos(Handle<SceneObject> parent, Handle<SceneObject> candidate);

    // Movement
    Routine MovePlayerCrowd();
    Routine CalculateCameraFollowOrigin();
    void MoveCrowd();
    glm::vec3 CastRays() const;
    void PlaceCrowdUnderFollowBody();
    void GlideFollowPoint();
    void CalculateCameraFollowCenter();
    static bool IsVectorValid(const glm::vec3& vector);
    void TurnToward(SceneObject& person, const glm::vec3& direction) const;

    // What the per-frame passes use of a person, found once and kept while it
    // holds: its animator with the speed parameter's id, and the joint of the
    // carrier it rides (none while it flies to its slot).
    struct PersonParts {
        Handle<Animator> animator;
        int speedId = 0;
        Handle<ConfigurableJoint> joint;
        Handle<SceneObject> jointCarrier;
    };
    Animator* AnimatorOf(SceneObject& person, PersonParts& parts) const;
    ConfigurableJoint* JointAbove(SceneObject& person, PersonParts& parts) const;
    void SetSpeedParameter(SceneObject& person, PersonParts& parts, float speed) const;

    std::vector<Handle<SceneObject>> personList;
    std::vector<PersonParts> personParts;  // in step with personList
    std::vector<Handle<SceneObject>> springList;
    std::vector<Handle<SceneObject>> slots;
    // Carrier objects with their index, sorted by address: carrier i belongs to slot i.
    std::vector<std::pair<const SceneObject*, int>> carrierIndex;
    // Slots by index into `slots`: without a person, and with one (also while it flies in).
    std::vector<int> emptyPositionsList;
    std::vector<int> filledPositionsList;
    Handle<SceneObject> positionParent;
    Handle<RandomDistributor> distributor;  // its point list is the formation's
    int currentCrowdSize = 0;
    Handle<TextLabel> crowdInfoText;
    EPoolObjectTypes poolObjectTypeCharacter = EPoolObjectTypes::Person;
    bool bHasReachedEndLevel = false;
    std::vector<glm::vec3> rayDirections;
    int rayCount = 0;
};

}  // namespace herd
