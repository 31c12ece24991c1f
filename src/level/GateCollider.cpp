/*
 * Applies a gate's operation to the player crowd, one entering carrier at a time. OnTriggerEntry
 * filters the entries, ManageCollision lowers the gate's count and picks the operation, and a
 * burst from the pool marks the touch. New persons come from the pool and join through the crowd;
 * removed ones leave through it. Nothing happens until Init has set the owner, and the gate hides
 * when its count reaches exactly zero.
 */
#include "level/GateCollider.h"

#include <nlohmann/json.hpp>

#include "core/ConstantContainer.h"
#include "core/Crowd.h"
#include "core/CrowdChange.h"
#include "core/GameManager.h"
#include "drawing/HitParticleController.h"
#include "drawing/PoolManager.h"
#include "level/Gate.h"
#include "platform/log/RunJournal.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneChecks.h"

namespace herd {

namespace {

const char* OperationName(EGateType type) {
    for (const EnumName& n : EnumNames(type))
        if (n.value == static_cast<int>(type)) return n.name;
    return "None";
}

}  // namespace

void GateCollider::DeclareFields(FieldList<GateCollider>& f) {
    f.Check([](const GateCollider& c, CheckReport& report) {
        Collider* volume = c.Object().GetComponent<Collider>();
        if (!volume || !volume->IsTrigger())
            report.Problem("no trigger collider on its object (the volume the crowd runs through)");
        SceneObject* parent = c.Object().Parent();
        if (!parent || !parent->GetComponent<Gate>())
            report.Problem("its parent carries no Gate (the gate it serves and hides when used up)");
    });
}

// A divide gate starts with a full counter, so its first divideAfterCnt entries cost nobody.
void GateCollider::Init(Gate& gate) {
    owner = HandleOf(gate);
    if (gate.GateType() == EGateType::Divide) initiateDivideCounter = gate.DivideAfterCnt();
}

Crowd* GateCollider::PlayerCrowd() {
    GameManager* state = GameManager::instance.Get();
    return state ? state->PlayerCrowd() : nullptr;
}

void GateCollider::OnTriggerEntry(Collider& other) {
    SceneObject& carrier = other.Object();
    // Only a player carrier with its person on it counts; empty carriers, enemies and walls pass unseen.
    if (!owner.Get() || !carrier.CompareTag(ConstantContainer::TagNames::PLAYER) || carrier.ChildCount() < 1) return;
    ManageCollision(carrier);
    PlayParticle(other.ClosestPointOnBounds(GetTransform().Position()));
}

void GateCollider::ManageCollision(SceneObject& other) {
    Gate& gate = *owner;
    // As the player read the gate coming up, before this entry counts it down.
    const std::string reads = GateReading(gate);
    const glm::vec3 where = other.GetTransform().Position();
    // Counted down before the operation runs, because AddCharacter and SubtractCharacter rewrite
    // the label from it: at 30 an add gate is journalled as +30 and its label then shows 29.
    gate.SetNumGateInteraction(gate.NumGateInteraction() - 1);
    // The journal's count is read off the player crowd itself: what this entry added (+) or removed (-).
    const Handle<Crowd> crowd = HandleOf(PlayerCrowd());
    const int sizeBefore = crowd ? crowd->CrowdSize() : 0;
    const CrowdChange change(crowd.Get());
    switch (gate.GateType()) {
        case EGateType::Add: AddCharacter(other); break;
        case EGateType::Multiply: MultiplyCharacter(other); break;
        case EGateType::Subtract: SubtractCharacter(other); break;
        case EGateType::Divide: DivideCheck(other); break;
        default: break;
    }
    if (RunJournal::Listened()) {
        const int changed = crowd ? crowd->CrowdSize() - sizeBefore : 0;
        const char* kind = OperationName(gate.GateType());
        RunJournal::Write("gate",
                          {{"name", gate.Object().Name()}, {"kind", kind}, {"reads", reads}, {"count", changed}},
                          &GetScene(), this);
        change.Journal(CrowdChange::GATE, gate.Object().Name(), where, {{"kind", kind}, {"reads", reads}});
    }
    // An equality: a gate that starts at 0 or below is never used up.
    if (gate.NumGateInteraction() == 0)
        if (SceneObject* parent = Object().Parent()) parent->SetActive(false);
}

// Ahead means along +z, whichever way the carrier faces, and the person gets the identity
// rotation. The result is null without a pool or when the pool gives nothing, so callers must test
// it.
SceneObject* GateCollider::TakePersonAhead(const SceneObject& carrier, float ahead, const char* suffix) {
    PoolManager* pool = PoolManager::Instance.Get();
    SceneObject* person = pool ? pool->GetObjectFormPool(poolObjectType) : nullptr;
    if (!person) return nullptr;
    person->GetTransform().SetPositionAndRotation(carrier.GetTransform().Position() + glm::vec3(0.0f, 0.0f, ahead),
                                                  glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    person->SetName(person->Name() + suffix);
    return person;
}

void GateCollider::AddCharacter(SceneObject& other) {
    Crowd* crowd = PlayerCrowd();
    // Room is checked before the pool is asked, so no person is taken out that the crowd has no
    // slot for.
    if (!crowd || !crowd->IsCrowdHasEmptySlots()) return;
    SceneObject* person = TakePersonAhead(other, 1.0f, " Add");
    if (!person) return;
    owner->UpdateInfoText();
    crowd->AddToCrowd(*person, false);
}

void GateCollider::MultiplyCharacter(SceneObject& other) {
    Crowd* crowd = PlayerCrowd();
    if (!crowd) return;
    // With numMultiplier 3 the copies stand 1, 2 and 3 ahead of the carrier. Room is asked for
    // again before each copy, since the one before may have filled the last slot.
    for (int i = 1; i <= owner->NumMultiplier() && crowd->IsCrowdHasEmptySlots(); ++i) {
        // An empty pool skips this copy; the next one is still tried.
        if (SceneObject* person = TakePersonAhead(other, static_cast<float>(i), " Multi"))
            crowd->AddToCrowd(*person, false);
    }
}

void GateCollider::SubtractCharacter(SceneObject& other) {
    Crowd* crowd = PlayerCrowd();
    // OnTriggerEntry has made sure that the carrier holds at least one child; the first is taken
    // as its person.
    SceneObject* person = other.Child(0);
    // The crowd ignores a person that is not one of its own.
    if (crowd && person) crowd->RemoveFromCrowd(*person);
    owner->UpdateInfoText();
}

// With divideAfterCnt 3 the counter falls from 3 to 0 over three entries; the fourth entry removes
// a person and sets it back to 3, so one in four is lost.
void GateCollider::DivideCheck(SceneObject& other) {
    if (initiateDivideCounter == 0) {
        initiateDivideCounter = owner->DivideAfterCnt();
        DivideCrowd(other);
    } else {
        --initiateDivideCounter;
    }
}

// Takes one person per call, the one on this carrier; the division comes from how seldom
// DivideCheck gets here.
void GateCollider::DivideCrowd(SceneObject& other) { SubtractCharacter(other); }

void GateCollider::PlayParticle(const glm::vec3& playPosition) {
    PoolManager* pool = PoolManager::Instance.Get();
    SceneObject* burst = pool ? pool->GetObjectFormPool(EPoolObjectTypes::GateParticle) : nullptr;
    if (!burst) return;
    // Placed before it is activated, so the burst does not start where the pooled object last
    // stood.
    burst->GetTransform().SetPosition(playPosition);
    if (auto* controller = burst->GetComponent<HitParticleController>()) controller->ActivateParticle();
}

}  // namespace herd
