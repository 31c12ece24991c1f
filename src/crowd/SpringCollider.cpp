#include "crowd/SpringCollider.h"

#include "core/ConstantContainer.h"
#include "core/CrowdChange.h"
#include "core/CrowdHit.h"
#include "core/GameManager.h"
#include "crowd/CrowdController.h"
#include "crowd/NeutralCrowd.h"
#include "drawing/HitParticleController.h"
#include "drawing/PoolManager.h"
#include "level/EndGameModuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneChecks.h"

namespace herd {

void SpringCollider::DeclareFields(FieldList<SpringCollider>& f) {
    // Contacts reach a carrier only through its own collider and body.
    f.Check(expect::Self()
                .Carries<Collider>("its touches come through it")
                .Carries<RigidBody>("contacts need a moving body"));
}

CrowdController* SpringCollider::PlayerCrowd() const {
    if (GameManager* state = GameManager::instance.Get())
        if (auto* crowd = dynamic_cast<CrowdController*>(state->PlayerCrowd())) return crowd;
    return Object().GetComponentInParent<CrowdController>();
}

void SpringCollider::OnCollisionBegin(const Collision& collision) {
    SceneObject* other = collision.gameObject;
    if (!other || Object().ChildCount() == 0) return;
    using Tags = ConstantContainer::TagNames;
    if (other->Tag() == Tags::ENEMY && other->ChildCount() > 0) {
        OnHitEnemy(collision);
        return;
    }
    const bool endLevel = other->Tag() == Tags::END_LEVEL_OBJECT;
    if (!endLevel && other->Tag() != Tags::NEUTRAL_CROWD) return;
    // A second carrier meeting the object in the same step finds its collider already off:
    // each object is used once, by the first carrier that touches it.
    Collider* collider = other->GetComponent<Collider>();
    if (collider && !collider->Enabled()) return;
    if (collider) collider->SetEnabled(false);
    if (endLevel)
        OnHitEndLevelObject(collision);
    else
        OnHitNeutralCrowd(collision);
}

void SpringCollider::OnHitEnemy(const Collision& collision) {
    // Both persons are taken before either crowd changes.
    SceneObject* enemyPerson = collision.gameObject->Child(0);
    SceneObject* ownPerson = Object().Child(0);
    auto* enemy = collision.gameObject->GetComponentInParent<CrowdController>();
    // Named as the enemy's own journal names it: its group, the crowd's parent.
    const SceneObject* group = enemy ? enemy->Object().Parent() : nullptr;
    const std::string enemyName = group ? group->Name() : enemy ? enemy->Object().Name() : collision.gameObject->Name();
    if (enemy) enemy->RemoveFromCrowd(*enemyPerson);
    if (CrowdController* player = PlayerCrowd()) {
        const glm::vec3 where = GetTransform().Position();
        const CrowdChange change(player);
        player->RemoveFromCrowd(*ownPerson);
        change.Journal(CrowdChange::ENEMY, enemyName, where);
    }
    if (Object().Tag() == ConstantContainer::TagNames::PLAYER) CrowdHit::Raise(GetTransform().Position());
    PlayHitParticle(collision);
}

void SpringCollider::PlayHitParticle(const Collision& collision) const {
    PoolManager* pool = PoolManager::Instance.Get();
    SceneObject* burst = pool ? pool->GetObjectFormPool(EPoolObjectTypes::HitParticle) : nullptr;
    if (!burst) return;  // an empty pool shows no burst; the cancellation stands
    const glm::vec3 where = collision.contacts.empty() ? GetTransform().Position() : collision.contacts.front().point;
    burst->GetTransform().SetPosition(where);
    if (auto* particle = burst->GetComponent<HitParticleController>()) particle->ActivateParticle();
}

void SpringCollider::OnHitEndLevelObject(const Collision& collision) {
    if (auto* mesh = collision.gameObject->GetComponent<MeshRenderer>()) mesh->SetEnabled(true);
    CrowdController* player = PlayerCrowd();
    if (!player) return;
    const glm::vec3 where = GetTransform().Position();
    const CrowdChange change(player);
    player->RemoveFromCrowd(*Object().Child(0));
    // The module the block belongs to (block, its holder, the module) and the multiplier it pays.
    const SceneObject* holder = collision.gameObject->Parent();
    const SceneObject* module = holder && holder->Parent() ? holder->Parent() : collision.gameObject;
    nlohmann::json detail = nlohmann::json::object();
    if (const auto* trigger = module->GetComponentInChildren<EndGameModuleCollider>(true))
        detail["multiplier"] = trigger->multiplierAmount;
    change.Journal(CrowdChange::END_RUN, module->Name(), where, detail);
}

void SpringCollider::OnHitNeutralCrowd(const Collision& collision) {
    auto* neutral = collision.gameObject->GetComponent<NeutralCrowd>();
    if (!neutral) return;
    CrowdController* player = PlayerCrowd();
    // The list as it was at the touch: adding does not change it, but take it once.
    const std::vector<Handle<SceneObject>> persons = neutral->CrowdList();
    const std::size_t n = persons.size();
    const CrowdChange change(player);
    for (std::size_t i = 0; i < n; ++i) {
        if (!player || !player->IsCrowdHasEmptySlots()) break;
        SceneObject* person = persons[i].Get();
        if (!person) continue;
        person->SetName(person->Name() + " Neutral");
        player->AddToCrowd(*person, false);
    }
    change.Journal(CrowdChange::NEUTRAL, neutral->Object().Name(), neutral->GetTransform().Position());
    neutral->DeactivateCrowd();
}

}  // namespace herd
