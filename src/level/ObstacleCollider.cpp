/*
 * Takes a person out of the crowd when a player carrier enters an obstacle's trigger. OnFirstFrame
 * looks up the burst once and keeps a handle that OnTriggerEntry reads later. A carrier under a
 * crowd has its person removed and the hit journalled; then, crowd or not, the hit is raised and
 * the burst moved there and played. The field check finds the burst through the same helper as
 * play does, so both follow one rule about the tree.
 */
#include "level/ObstacleCollider.h"

#include "core/ConstantContainer.h"
#include "core/CrowdHit.h"
#include "core/Crowd.h"
#include "core/CrowdChange.h"
#include "level/Obstacle.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneChecks.h"

namespace herd {

namespace {

// Climbs two levels from the collider to the root and takes its third child; null as soon as a
// level is absent.
SceneObject* BurstHolder(const SceneObject& collider) {
    SceneObject* parent = collider.Parent();
    SceneObject* root = parent ? parent->Parent() : nullptr;
    return root ? root->Child(2) : nullptr;
}

}  // namespace

void ObstacleCollider::DeclareFields(FieldList<ObstacleCollider>& f) {
    f.Check([](const ObstacleCollider& c, CheckReport& report) {
        bool trigger = false;
        for (const auto& component : c.Object().Components())
            if (auto* volume = dynamic_cast<const Collider*>(component.get())) trigger = trigger || volume->IsTrigger();
        if (!trigger) report.Problem("no trigger collider on its object (the volume that hits persons)");
        SceneObject* burst = BurstHolder(c.Object());
        if (!burst || !burst->GetComponent<ParticleSystem>())
            report.Problem("no ParticleSystem on child 2 of its grandparent (the burst played on a hit)");
    });
}

// The obstacle by its root and by what the player sees it do.
void ObstacleCollider::JournalHit(const CrowdChange& change, const glm::vec3& where) const {
    // The parent search covers a hit that comes before the obstacle has set owner.
    const Obstacle* obstacle = owner.Get() ? owner.Get() : Object().GetComponentInParent<Obstacle>();
    const char* kind = "obstacle";
    // Moving is tested first, so an obstacle that both slides and spins is journalled as a slider.
    if (obstacle && obstacle->bShouldMove) kind = "slider";
    else if (obstacle && obstacle->bShouldRotate) kind = "spinner";
    change.Journal(CrowdChange::OBSTACLE, obstacle ? obstacle->Object().Name() : Object().Name(), where, {{"kind", kind}});
}

void ObstacleCollider::OnFirstFrame() {
    SceneObject* burst = BurstHolder(Object());
    particle = HandleOf(burst ? burst->GetComponent<ParticleSystem>() : nullptr);
}

void ObstacleCollider::OnTriggerEntry(Collider& other) {
    SceneObject& carrier = other.Object();
    // The person is the carrier's first child, so a carrier without children has nobody to lose
    // and is ignored.
    if (!carrier.CompareTag(ConstantContainer::TagNames::PLAYER) || carrier.ChildCount() < 1) return;
    SceneObject* person = carrier.Child(0);
    if (Crowd* crowd = carrier.GetComponentInParent<Crowd>()) {
        // Copied before the removal, so the journal gets the place of the hit whatever the removal
        // does to the carrier.
        const glm::vec3 where = carrier.GetTransform().Position();
        const CrowdChange change(crowd);
        crowd->RemoveFromCrowd(*person);
        JournalHit(change, where);
    }
    CrowdHit::Raise(carrier.GetTransform().Position());
    if (ParticleSystem* burst = particle.Get()) {
        burst->GetTransform().SetPosition(carrier.GetTransform().Position());
        burst->Play();
    }
}

}  // namespace herd
