/*
 * Fills an idle group with pooled persons when the scene starts and shows their number on a label
 * beside a tinted badge. SceneStart drives the work in a fixed order: it sizes the sphere,
 * CreateCrowd takes persons from the pool, PlacePerson stands each on a sampled point, and then
 * the label and the journal read the finished crowdList. Found components are kept as handles and
 * tested at each use, so a missing one skips its own step and the rest still runs.
 */
#include "crowd/NeutralCrowd.h"

#include <algorithm>
#include <string>

#include "core/ConstantContainer.h"
#include "core/EventManager.h"
#include "crowd/RandomDistributor.h"
#include "drawing/PoolManager.h"
#include "platform/log/RunJournal.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneChecks.h"

namespace herd {

namespace {
// DeclareFields checks the same child index that SceneStart reads, so a change in the order of the
// children has to be matched here.
constexpr int kUIChild = 2;
}  // namespace

void NeutralCrowd::DeclareFields(FieldList<NeutralCrowd>& f) {
    f.Add("pointsHolder", &NeutralCrowd::pointsHolder).Required()
        .Add("crowdSize", &NeutralCrowd::crowdSize)
        .Add("neutralMaterial", &NeutralCrowd::neutralMaterial);
    f.Check(expect::Self().Carries<SphereCollider>("the volume player carriers run into"))
        .Check(expect::Self().CarriesBelow<RandomDistributor>("where the persons stand"))
        .Check(expect::Child(kUIChild, "label and badge holder")
                   .CarriesBelow<TextLabel>("shows the count")
                   .CarriesBelow<SpriteRenderer>("the badge"));
}

void NeutralCrowd::SetEvents(bool enable) {
    static constexpr EventBinding<NeutralCrowd> kEvents[] = {
        {EventManager::OnSceneStart, &NeutralCrowd::SceneStart},
    };
    SetEventBindings(*this, kEvents, enable);
}

void NeutralCrowd::SceneStart() {
    sphereCollider = HandleOf(Object().GetComponent<SphereCollider>());
    Object().SetTag(ConstantContainer::TagNames::NEUTRAL_CROWD);
    Object().SetLayer(ConstantContainer::LayerNames::NEUTRAL_CROWD);
    // May be null: the sphere then keeps the radius it had, and CreateCrowd leaves the group
    // empty.
    RandomDistributor* distributor = Object().GetComponentInChildren<RandomDistributor>();
    // The sphere reaches one sampling radius beyond the farthest possible point.
    if (SphereCollider* sphere = sphereCollider.Get(); sphere && distributor)
        sphere->SetRadius(distributor->PoissonRadius() + distributor->AcceptanceRadius());
    // Has to come before the label and the journal entry, which both take their count from
    // crowdList.
    CreateCrowd(distributor);

    crowdUIParent = HandleOf(Object().Child(kUIChild));
    SceneObject* ui = crowdUIParent.Get();
    crowdInfoText = HandleOf(ui ? ui->GetComponentInChildren<TextLabel>() : nullptr);
    if (TextLabel* label = crowdInfoText.Get()) label->SetText(std::to_string(crowdList.size()));
    crowdInfoSprite = HandleOf(ui ? ui->GetComponentInChildren<SpriteRenderer>() : nullptr);
    if (SpriteRenderer* badge = crowdInfoSprite.Get(); badge && neutralMaterial.IsSet())
        badge->SetColor(neutralMaterial->color);
    JournalPlacement();
}

// Where the group waits and how many stand in it, once at the scene's start: tools
// plot it without looking at the scene.
void NeutralCrowd::JournalPlacement() const {
    if (!RunJournal::Listened()) return;
    const glm::vec3 p = Object().GetTransform().Position();
    RunJournal::Write("neutralCrowd",
                      {{"name", Object().Name()}, {"position", {p.x, p.y, p.z}},
                       {"size", static_cast<int>(crowdList.size())}},
                      &GetScene(), this);
}

void NeutralCrowd::CreateCrowd(RandomDistributor* randomDistScript) {
    crowdList.clear();
    // Without a point set nobody can stand anywhere: the group stays empty and shows 0.
    if (!randomDistScript) {
        crowdSize = 0;
        return;
    }
    const std::vector<glm::vec3>& points = randomDistScript->PoissonPoints3D();
    // The requested size is overwritten by what fits: 5 wanted with 4 points gives 4, and if the
    // pool then yields only 3, the last line lowers it to 3.
    crowdSize = std::min(crowdSize, static_cast<int>(points.size()));
    PoolManager* pool = PoolManager::Instance.Get();
    for (int i = 0; i < crowdSize; ++i) {
        // A missing pool is handled like an exhausted one: the loop ends at the first null person.
        SceneObject* person = pool ? pool->GetObjectFormPool(EPoolObjectTypes::Person) : nullptr;
        if (!person) break;
        PlacePerson(*person, points[static_cast<std::size_t>(i)]);
        crowdList.push_back(HandleOf(*person));
    }
    // A pool that ran dry leaves the group with the persons it got.
    crowdSize = std::min(crowdSize, static_cast<int>(crowdList.size()));
}

void NeutralCrowd::PlacePerson(SceneObject& person, const glm::vec3& offset) {
    // The offset is added as it is, so the group's rotation and scale do not affect it.
    // RandomDistributor centres its points on the region: in one 10 wide, a point at x = 7 becomes
    // offset 2, and a group at x = 20 puts that person at 22.
    person.GetTransform().SetPosition(offset + GetTransform().Position());
    SceneObject* holder = pointsHolder.Get() ? pointsHolder.Get() : &Object();
    person.GetTransform().SetParent(&holder->GetTransform(), true);
    person.SetActive(true);
    // Only a figure takes the group's material; a person drawn by a plain mesh keeps its own.
    if (!neutralMaterial.IsSet()) return;
    constexpr bool kIncludeInactive = true;
    if (auto* figure = person.GetComponentInChildren<SkinnedMeshRenderer>(kIncludeInactive))
        figure->SetSharedMaterial(neutralMaterial.material);
}

// Leaves crowdSize at its old value, so from here on only crowdList shows that the group is empty.
void NeutralCrowd::DeactivateCrowd() {
    crowdList.clear();
    if (SceneObject* ui = crowdUIParent.Get()) ui->SetActive(false);
}

}  // namespace herd
