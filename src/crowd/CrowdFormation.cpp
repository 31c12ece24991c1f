// The formation side of CrowdController: slots, carriers, adding, removing and
// compacting persons, the count label and the crowd's end.
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "core/ConstantContainer.h"
#include "core/CrowdChange.h"
#include "core/EventManager.h"
#include "crowd/CrowdController.h"
#include "crowd/FormationCompaction.h"
#include "crowd/RandomDistributor.h"
#include "crowd/SpringCollider.h"
#include "drawing/PoolManager.h"
#include "level/EnemyController.h"
#include "platform/data/Project.h"
#include "platform/log/Log.h"
#include "platform/log/RunJournal.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneChecks.h"

namespace herd {

namespace {
// These four are positions among the crowd object's children. Reordering the children in the scene
// breaks the lookups in SceneStart and CreateCrowd; DeclareFields checks the same indices.
constexpr int kFollowBodyChild = 0;
constexpr int kCarrierHolderChild = 1;
constexpr int kSlotHolderChild = 2;
constexpr int kLabelChild = 4;
// Half the carrier width, so two carriers whose points lie exactly kCarrierWidth apart just touch.
constexpr float kCarrierRadius = CrowdController::kCarrierWidth / 2.0f;
constexpr float kCarrierHeight = 1.5f;
const glm::vec3 kCarrierCentre{0.0f, 0.8f, 0.0f};

// "Pos_12", made in one piece: a formation names two objects a point.
std::string NumberedName(std::string_view prefix, int i) {
    // A prefix of at most 32 characters leaves 16 for the number, and the longest int,
    // -2147483648, takes 11. So to_chars cannot run out of room and its error code needs no check.
    // Longer prefixes take the plain string path.
    char text[48];
    if (prefix.size() > 32) return std::string(prefix) + std::to_string(i);
    const std::size_t head = prefix.copy(text, prefix.size());
    const char* end = std::to_chars(text + head, text + sizeof text, i).ptr;
    return std::string(text, static_cast<std::size_t>(end - text));
}

const char* CrowdTypeName(ECrowdType type) {
    for (const EnumName& n : EnumNames(type))
        if (n.value == static_cast<int>(type)) return n.name;
    return "None";
}

// The person pool of a whole scene, found once per check.
const PoolManager* PoolOf(CheckReport& report) {
    // Null tells callers either that less than a whole scene is checked or that the scene has no
    // pool. The check on initialCrowdSize is then skipped, while ExpectFormationFits goes on with
    // a pool size of 0.
    if (!report.ChecksWholeScene()) return nullptr;
    return report.SceneFact<const PoolManager*>("PoolManager",
                                                [&] { return report.GetScene().FindFirst<PoolManager>(); });
}

// The formation the crowd will build from its distributor: points no closer than its
// carriers are wide (else they start inside each other and the physics stalls), and no
// more than the slots a crowd makes.
void ExpectFormationFits(const CrowdController& crowd, CheckReport& report) {
    // The tests run from cheap to costly and the later ones count on the earlier: a usable radius,
    // a grid within its limit, the spacing, and real sampling last.
    const RandomDistributor* points = crowd.Object().GetComponentInChildren<RandomDistributor>();
    // Written as a negated comparison so that a NaN radius is turned away along with zero and
    // negative ones.
    if (!points || !(points->radius > 0.0f)) return;  // no points: the distributor's own thin data
    if (PoissonDiscSampler::GridCells(points->radius, points->sampleRegion, points->acceptanceRadius) >
        PoissonDiscSampler::kMaxGridCells)
        return;  // the distributor's radius check says so
    const std::string where = " (RandomDistributor on " + QuoteText(points->Object().Path(), 200) + ")";
    if (points->radius < CrowdController::kCarrierWidth) {
        report.Problem("its formation's points are " + FormatNumber(points->radius) + " apart" + where +
                       ", closer than a carrier is wide (" + FormatNumber(CrowdController::kCarrierWidth) +
                       "): the carriers start inside each other");
        return;
    }
    const PoolManager* pool = PoolOf(report);
    const int maxSlots = CrowdController::MaxSlots(pool ? pool->characterPoolSize : 0);
    // Sampling costs as much as the crowd's own: skipped when the points cannot outnumber the slots.
    if (PoissonDiscSampler::MostPoints(points->radius, points->sampleRegion, points->acceptanceRadius) <= maxSlots)
        return;
    const std::size_t n = PoissonDiscSampler::GeneratePoints(points->radius, points->sampleRegion,
                                                             points->rejectionSamples, points->seed,
                                                             points->acceptanceRadius)
                              .size();
    if (n > static_cast<std::size_t>(maxSlots))
        report.Problem("its formation has " + std::to_string(n) + " points" + where + "; a crowd makes at most " +
                       std::to_string(maxSlots) + " slots, and the points past them are left out");
}

// Tells the journal the crowd's size as CrowdSize counts it (persons still flying
// to their slot included), with which crowd it is and its type.
void JournalCrowdSize(const CrowdController& crowd) {
    // Leaves before the names and the field list are built, so a change of size costs little while
    // nobody listens.
    if (!RunJournal::Listened()) return;
    RunJournal::Write("crowdSize",
                      {{"crowd", crowd.Object().Name()}, {"type", CrowdTypeName(crowd.CrowdType())},
                       {"size", crowd.CrowdSize()}},
                      &crowd.GetScene(), &crowd);
}
}  // namespace

void CrowdController::DeclareFields(FieldList<CrowdController>& f) {
    using LayerNames = ConstantContainer::LayerNames;
    f.Add("crowdType", &CrowdController::crowdType)
        .Add("characterMaterial", &CrowdController::characterMaterial)
        .Add("initialCrowdSize", &CrowdController::initialCrowdSize).Min(0)
        .Expect([](const CrowdController& crowd, CheckReport& report) {
            // An exact match is accepted: 50 persons from a pool of 50 pass, 51 are reported.
            const PoolManager* pool = PoolOf(report);
            if (!pool || crowd.initialCrowdSize <= pool->characterPoolSize) return;
            report.Problem(std::to_string(crowd.initialCrowdSize) + " is more than the person pool holds (" +
                           pool->Object().Path() + " characterPoolSize " + std::to_string(pool->characterPoolSize) +
                           "): the crowd starts smaller and gates add nobody");
        })
        .Add("springForce", &CrowdController::springForce).Min(0)
        .Add("springDamper", &CrowdController::springDamper).Min(0)
        .Add("bShouldSpringBreak", &CrowdController::bShouldSpringBreak)
        .Add("springBreakForce", &CrowdController::springBreakForce).Min(0)
        .Add("physicMaterial", &CrowdController::physicMaterial)
        .Add("crowdFollowObject", &CrowdController::crowdFollowObject).Required()
        .Expect([](const CrowdController& crowd, CheckReport& report) {
            // Child 0 has its own layer check; a follow body elsewhere needs the same layer.
            RigidBody* follow = crowd.FollowBody();
            if (follow && &follow->Object() != crowd.Object().Child(0))
                report.ExpectLayer(follow->Object(), LayerNames::PLAYER_CROWD_FOLLOW_OBJ);
        })
        .Add("bCanMove", &CrowdController::bCanMove)
        .Add("crowdSpeed", &CrowdController::crowdSpeed).Min(0)
        .Add("maxDistanceBetweenOrigins", &CrowdController::maxDistanceBetweenOrigins).Min(0)
        .Add("closestDistanceToPoint", &CrowdController::closestDistanceToPoint).Min(0)
        .Add("debugOrigin", &CrowdController::debugOrigin)
        .Expect([](const CrowdController& crowd, CheckReport& report) {
            // Set by the level on the kit's follow point, so a template alone need not name it.
            if (report.ChecksWholeScene() && crowd.crowdType == ECrowdType::Player && !crowd.debugOrigin.Get())
                report.Problem("not set (the player crowd's follow point: without it the camera stays at the start)");
        })
        .Add("rayAreaAngle", &CrowdController::rayAreaAngle).Min(0)
        .Add("angleBetweenRays", &CrowdController::angleBetweenRays)
        .Add("rayDistance", &CrowdController::rayDistance).Min(0)
        .Add("rayMask", &CrowdController::rayMask)
        .Add("bDrawGizmos", &CrowdController::bDrawGizmos)
        .Add("cameraFollowOrigin", &CrowdController::cameraFollowOrigin);
    // The children as SceneStart and the movement read them, by index.
    f.Check(expect::Child(kFollowBodyChild, "follow body")
                .Carries<RigidBody>()
                .OnLayer(LayerNames::PLAYER_CROWD_FOLLOW_OBJ))
        .Check(expect::Child(kCarrierHolderChild, "carrier holder"))
        .Check(expect::Child(kSlotHolderChild, "slot holder"))
        .Check(expect::Child(kLabelChild, "count label holder")
                   .Child(0, "label")
                   .CarriesBelow<TextLabel>("shows the count"))
        .Check(expect::Self().CarriesBelow<RandomDistributor>("the formation's point set"))
        .Check(ExpectFormationFits);
}

TextLabel* CrowdController::CrowdInfoText() const { return crowdInfoText.Get(); }
RigidBody* CrowdController::FollowBody() const { return crowdFollowObject.Get(); }

// Gives null for an index outside the formation, so a caller can pass a slot number without
// checking it first.
SceneObject* CrowdController::Slot(int i) const {
    return i >= 0 && i < SlotCount() ? slots[static_cast<std::size_t>(i)].Get() : nullptr;
}

// Same rule as Slot. AddToCrowd relies on the null to refuse a person when there is no carrier at
// that index.
SceneObject* CrowdController::Carrier(int i) const {
    return i >= 0 && i < static_cast<int>(springList.size()) ? springList[static_cast<std::size_t>(i)].Get() : nullptr;
}

void CrowdController::OnCreated() {
    // Fills the ray fan that CastRays reads, so the ray fields need their values before this call.
    InitialRayCalculation();
    JournalCrowdSize(*this);  // tools learn of the crowd, still empty, when it is made
}

// MovePlayerCrowd clamps this parent of the label's object, and CheckForPersonCount hides it on a
// win. Null when the crowd has no label, which both callers allow for.
SceneObject* CrowdController::LabelHolder() const {
    TextLabel* label = crowdInfoText.Get();
    return label ? label->Object().Parent() : nullptr;
}

void CrowdController::SceneStart() {
    // Tools read the player crowd's initial fill as its first change.
    const CrowdChange start(crowdType == ECrowdType::Player ? this : nullptr);
    // personList and personParts run in parallel, and so do slots and springList: entry i of one
    // belongs to entry i of the other. Clear, fill and erase them together.
    personList.clear();
    personParts.clear();
    springList.clear();
    slots.clear();
    carrierIndex.clear();
    positionParent = HandleOf(Object().Child(kSlotHolderChild));
    CreateCrowd();
    // The persons actually placed: fewer than planned when the pool ran dry.
    currentCrowdSize = static_cast<int>(personList.size());
    JournalCrowdSize(*this);  // the whole initial fill as one change
    start.Journal(CrowdChange::START, Object().Name(), GetTransform().Position());
    // The label is looked up after the fill, so the update below is what shows the initial count.
    // Any link of this child chain may be missing; the crowd then runs without a label.
    SceneObject* labelRoot = Object().Child(kLabelChild) ? Object().Child(kLabelChild)->Child(0) : nullptr;
    crowdInfoText = HandleOf(labelRoot ? labelRoot->GetComponentInChildren<TextLabel>() : nullptr);
    UpdateCrowdInfoText();
}

// Builds the formation in three passes: slots and carriers for the points, persons onto the first
// carriers, then the list of carriers left free. An early return makes no slots, and AddToCrowd
// then refuses everyone because 0 persons >= 0 - 1.
void CrowdController::CreateCrowd() {
    RandomDistributor* points = Object().GetComponentInChildren<RandomDistributor>();
    SceneObject* slotHolder = Object().Child(kSlotHolderChild);
    SceneObject* carrierHolder = Object().Child(kCarrierHolderChild);
    if (!points || points->PoissonPoints3D().empty() || !slotHolder || !carrierHolder) return;
    distributor = HandleOf(points);
    const std::vector<glm::vec3>& pointsList = points->PoissonPoints3D();
    PoolManager* pool = PoolManager::Instance.Get();
    const int maxSlots = MaxSlots(pool ? pool->characterPoolSize : 0);
    // The minimum is taken in size_t, before the cast, so a huge point count is cut to maxSlots
    // and does not wrap in an int.
    const int n = static_cast<int>(std::min<std::size_t>(pointsList.size(), static_cast<std::size_t>(maxSlots)));
    if (pointsList.size() > static_cast<std::size_t>(maxSlots))
        Log::Warning("CROWD: " + Object().Path() + ": CrowdController: the formation has " +
                     std::to_string(pointsList.size()) + " points; only the first " + std::to_string(maxSlots) +
                     " get slots");
    // One slot stays without a person, the same limit that AddToCrowd keeps. With 50 points and an
    // initialCrowdSize of 60, n is 50 and count is 49. With a single point count is 0 and the
    // crowd starts empty.
    const int count = std::min(initialCrowdSize, n - 1);
    // Room for the whole formation at once: a thousand slots would grow these a dozen times.
    slots.reserve(static_cast<std::size_t>(n));
    springList.reserve(static_cast<std::size_t>(n));
    carrierIndex.reserve(static_cast<std::size_t>(n));
    personList.reserve(static_cast<std::size_t>(std::max(count, 0)));
    personParts.reserve(static_cast<std::size_t>(std::max(count, 0)));
    const int hollowLayer = GetScene().GetProject().LayerIndex(ConstantContainer::LayerNames::CROWD_HOLLOW);
    for (int i = 0; i < n; ++i)
        CreateSlotAndCarrier(i, pointsList[static_cast<std::size_t>(i)], *slotHolder, *carrierHolder, hollowLayer);
    // CarrierIndexOf does a binary search by address, while the loop above appended in creation
    // order. A carrier added after this point would need another sort.
    std::sort(carrierIndex.begin(), carrierIndex.end());

    // idx can be recorded as the filled slot because AddToCrowd takes Carrier(currentCrowdSize)
    // and then raises that count by one. With a count that starts at 0, the third person has idx 2
    // and sits on carrier 2. The initial call leaves the slot lists to this loop.
    for (int idx = 0; idx < count; ++idx) {
        SceneObject* person = pool ? pool->GetObjectFormPool(EPoolObjectTypes::Person) : nullptr;
        if (!person) break;  // the pool ran dry: the crowd starts with what it got
        // Without a crowd material the person keeps the look it has in the pool.
        if (characterMaterial.IsSet()) Recolour(*person);
        AddToCrowd(*person, true);
        filledPositionsList.push_back(idx);
    }
    if (static_cast<int>(personList.size()) == n - 1) return;  // full: the one free slot is not listed
    // A carrier without children counts as free, so anything else parented to a carrier before
    // this loop would keep its slot from later joiners.
    for (int idx = 0; idx < n; ++idx)
        if (springList[static_cast<std::size_t>(idx)]->ChildCount() == 0)
            emptyPositionsList.push_back(idx);
    // Puts the free slots in order of distance, which lets AddToCrowd take the first usable entry
    // as the nearest.
    SortAndCompact();
}

// Makes a pair: a kinematic slot that marks a place and a dynamic carrier tied to it by a spring
// joint. Compaction moves the slots directly; physics draws the carriers after them, and the
// persons ride on the carriers.
void CrowdController::CreateSlotAndCarrier(int i, const glm::vec3& offset, SceneObject& slotHolder,
                                           SceneObject& carrierHolder, int hollowLayer) {
    Scene& scene = GetScene();
    // Slot and carrier start at the same spot, so the spring begins without any stretch.
    const glm::vec3 position = GetTransform().Position() + offset;

    SceneObject& slot = scene.CreateObject(NumberedName("Pos_", i), &slotHolder);
    slot.ReserveComponents(1);
    slot.GetTransform().SetPosition(position);
    RigidBody& slotBody = slot.AddComponent<RigidBody>();
    slotBody.SetUseGravity(false);
    // Kinematic, so the joint's pull moves the carrier and leaves the slot in place.
    slotBody.SetKinematic(true);

    SceneObject& carrier = scene.CreateObject(NumberedName("SJ_", i), &carrierHolder);
    // RigidBody, joint and capsule make three, and a player carrier also gets a SpringCollider.
    // Keep these numbers in step when a component is added below.
    carrier.ReserveComponents(crowdType == ECrowdType::Player ? 4 : 3);
    carrier.GetTransform().SetPosition(position);
    RigidBody& body = carrier.AddComponent<RigidBody>();
    body.SetUseGravity(false);
    // Without this, bumps between the capsules would tip the carriers over, and with them the
    // persons parented to them.
    body.SetFreezeRotation(true);
    ConfigurableJoint& joint = carrier.AddComponent<ConfigurableJoint>();
    joint.SetConnectedBody(&slotBody);
    joint.SetDrives(springForce, springDamper);
    // Holds the carrier at its slot's height, so carriers pressed together cannot push each other
    // upwards.
    joint.SetMotion(JointAxis::Y, JointMotion::Locked);
    // A carrier whose joint broke keeps its index in the lists, but CarrierOfSlot no longer offers
    // it to newcomers.
    if (bShouldSpringBreak) joint.SetBreakForce(springBreakForce);
    CapsuleCollider& collider = carrier.AddComponent<CapsuleCollider>();
    collider.SetRadius(kCarrierRadius);
    collider.SetHeight(kCarrierHeight);
    collider.SetCenter(kCarrierCentre);
    collider.SetMaterial(physicMaterial);
    if (crowdType == ECrowdType::Player) {
        carrier.SetTag(ConstantContainer::TagNames::PLAYER);
        carrier.AddComponent<SpringCollider>();
    } else {
        carrier.SetTag(ConstantContainer::TagNames::ENEMY);
    }
    // An empty carrier stays on the hollow layer until SetCarrierLayerForPerson changes it;
    // RemoveFromCrowd puts it back.
    carrier.SetLayer(hollowLayer);

    // Must come before the push to springList: the list's present size is the index this carrier
    // is about to get.
    carrierIndex.emplace_back(&carrier, static_cast<int>(springList.size()));
    slots.push_back(HandleOf(slot));
    springList.push_back(HandleOf(carrier));
}

// Inactive parts count: persons placed at scene start are recoloured while they
// are still inactive in the pool.
void CrowdController::Recolour(SceneObject& person) const {
    constexpr bool kIncludeInactive = true;
    // A person with a skinned renderer shares the crowd's material and is done here. A plain mesh
    // gets the values copied into its own material instead, and a person with neither renderer is
    // left unchanged.
    if (auto* skinned = person.GetComponentInChildren<SkinnedMeshRenderer>(kIncludeInactive)) {
        skinned->SetSharedMaterial(characterMaterial.material);
        return;
    }
    if (auto* mesh = person.GetComponentInChildren<MeshRenderer>(kIncludeInactive)) {
        if (characterMaterial.IsSet())
            mesh->OwnMaterial() = *characterMaterial.material;
        else
            mesh->SetSharedMaterial(nullptr);
    }
}

// Marks a carrier as occupied by its layer. Any type other than Enemy gets the player layer.
void CrowdController::SetCarrierLayerForPerson(SceneObject& carrier) const {
    carrier.SetLayer(crowdType == ECrowdType::Enemy ? ConstantContainer::LayerNames::ENEMY_CROWD
                                                    : ConstantContainer::LayerNames::PLAYER_CROWD);
}

// Places a person in one of two ways. The initial call seats it on the next carrier at once; a
// later call reserves the nearest usable slot and lets the person travel there in a routine. The
// shown count rises immediately in both cases, before a traveller lands.
void CrowdController::AddToCrowd(SceneObject& character, bool bIsInitialCall) {
    const int n = SlotCount();
    // With 50 slots the 49th person is accepted and a 50th refused. A refusal leaves the character
    // untouched, so the caller still has to deal with it.
    if (static_cast<int>(personList.size()) >= n - 1) return;
    SceneObject* carrier = nullptr;
    int slot = -1;
    if (bIsInitialCall) {
        carrier = Carrier(currentCrowdSize);
    } else {
        // The nearest free slot whose carrier is still tied to it.
        for (int free : emptyPositionsList) {
            // A slot whose joint broke is passed over and stays listed. If none is usable, the
            // last try leaves carrier null, and the return below comes before anything has
            // changed.
            if ((carrier = CarrierOfSlot(free))) {
                slot = free;
                break;
            }
        }
    }
    if (!carrier) return;

    character.SetActive(true);
    personList.push_back(HandleOf(character));
    personParts.emplace_back();
    SetCarrierLayerForPerson(*carrier);
    if (bIsInitialCall) {
        // Parenting keeps the world position, so the local position must be cleared afterwards to
        // put the person right on its carrier.
        character.GetTransform().SetParent(&carrier->GetTransform(), true);
        character.GetTransform().SetLocalPosition(glm::vec3(0.0f));
    } else {
        // The slot is reserved before the person sets off, so another arrival in the same frame
        // gets a different one.
        ShiftListElements(emptyPositionsList, filledPositionsList, slot);
        JournalCrowdSize(*this);
        // The person is parented to the carrier on landing, not here. Until then RemoveFromCrowd,
        // which goes by the parent, does not find this carrier above it.
        StartRoutine(CO_CrowdCanditateDistanceCheck(HandleOf(*carrier), HandleOf(character)));
        if (crowdType == ECrowdType::Player) Recolour(character);
    }
    currentCrowdSize = std::clamp(currentCrowdSize + 1, 0, std::max(0, n - 1));
    UpdateCrowdInfoText();
}

// Holds the newcomer back until its carrier has drawn level along z. With the person at z 12, a
// carrier at z 10 waits another frame, and one at z 12 or beyond starts the move. The handles are
// read anew after each wait because either object may be gone by then.
Routine CrowdController::CO_CrowdCanditateDistanceCheck(Handle<SceneObject> parent, Handle<SceneObject> candidate) {
    for (;;) {
        SceneObject* carrier = parent.Get();
        SceneObject* person = candidate.Get();
        if (!carrier || !person) co_return;
        if (carrier->GetTransform().Position().z < person->GetTransform().Position().z) {
            co_await EndOfFrame();
            continue;
        }
        StartRoutine(CO_MoveToPos(parent, candidate));
        co_return;
    }
}

// Moves the person from a fixed start toward the carrier's current position, so it lands on the
// carrier even while the crowd runs on. After 0.3 s it has covered 0.3 / 0.75 = 0.4 of the way.
Routine CrowdController::CO_MoveToPos(Handle<SceneObject> parent, Handle<SceneObject> candidate) {
    constexpr float kDuration = 0.75f;
    float t = 0.0f;
    if (!parent.Get() || !candidate.Get()) co_return;
    const glm::vec3 start = candidate->GetTransform().Position();
    while (t < kDuration) {
        if (!parent.Get() || !candidate.Get()) co_return;
        t += FrameDelta();
        const glm::vec3 target = parent->GetTransform().Position();
        // The clamp matters on the last step: from t 0.74 a frame of 0.02 s gives 0.76 / 0.75,
        // which would carry the person past the carrier.
        candidate->GetTransform().SetPosition(start + (target - start) * std::clamp(t / kDuration, 0.0f, 1.0f));
        co_await EndOfFrame();
    }
    if (!parent.Get() || !candidate.Get()) co_return;
    // From here on the person rides the carrier; JointAbove and RemoveFromCrowd both start from
    // this parent.
    candidate->GetTransform().SetParent(&parent->GetTransform(), true);
    candidate->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    // The slot was appended to the filled list when it was reserved. Sorting and compaction for it
    // wait until the person has arrived.
    SortAndCompact();
}

// Finds the slot through the person's parent, hands the person back to the pool, frees the slot
// and closes the gap in the formation. The order matters, since later steps read lists that
// earlier ones change.
void CrowdController::RemoveFromCrowd(SceneObject& character) {
    if (personList.empty()) return;
    SceneObject* carrier = character.Parent();
    // Read before the person is moved under the pool's holder, which replaces the parent.
    const int index = carrier ? CarrierIndexOf(*carrier) : -1;
    if (index < 0) return;  // not riding on one of this crowd's carriers
    carrier->SetLayer(ConstantContainer::LayerNames::CROWD_HOLLOW);

    PoolManager* pool = PoolManager::Instance.Get();
    SceneObject* holder = pool ? pool->CharacterHolder() : nullptr;
    character.GetTransform().SetParent(holder ? &holder->GetTransform() : nullptr, true);
    character.SetActive(false);
    if (pool) pool->ReinsertObjectToPool(poolObjectTypeCharacter, character);

    // Carrier i belongs to slot i even once its joint broke.
    ShiftListElements(filledPositionsList, emptyPositionsList, index);
    JournalCrowdSize(*this);  // before the end of the crowd it may bring
    // Gathered after the slot has changed lists; the same positions serve the sort here and the
    // compaction at the end.
    std::vector<glm::vec3> positions = FormationPositions();
    SortLists(positions);
    // Runs from the back so that an erase does not shift entries still to be visited. Both lists
    // lose the same index, which keeps them parallel.
    for (std::size_t i = personList.size(); i-- > 0;)
        if (personList[i].Token() == character.Token()) {
            personList.erase(personList.begin() + static_cast<long>(i));
            personParts.erase(personParts.begin() + static_cast<long>(i));
        }
    // Needs personList already shortened, because it decides by whether that list is empty. It can
    // raise the win or lose event before the count and label below are brought up to date.
    CheckForPersonCount();
    currentCrowdSize = std::max(0, currentCrowdSize - 1);
    UpdateCrowdInfoText();
    // The crowd's end fires the game's end, whose handlers may move the formation.
    if (personList.empty()) positions = FormationPositions();
    ShiftPositions(std::move(positions));
}

// The same limit as in AddToCrowd, compared as int: without slots this is 0 < -1, which is false,
// where unsigned arithmetic would wrap. True does not promise a place, since the free slots may
// have broken joints.
bool CrowdController::IsCrowdHasEmptySlots() const {
    return static_cast<int>(personList.size()) < SlotCount() - 1;
}

// Depends on carrierIndex being sorted by address. Gives -1 for an object that is not a carrier of
// this crowd, such as another crowd's carrier.
int CrowdController::CarrierIndexOf(const SceneObject& carrier) const {
    auto it = std::lower_bound(carrierIndex.begin(), carrierIndex.end(), &carrier,
                               [](const auto& entry, const SceneObject* key) { return entry.first < key; });
    return it == carrierIndex.end() || it->first != &carrier ? -1 : it->second;
}

// A missing joint and a broken one both make the carrier unusable, since nothing would then pull
// it along with its slot.
SceneObject* CrowdController::CarrierOfSlot(int slot) const {
    SceneObject* carrier = Carrier(slot);
    if (!carrier) return nullptr;
    auto* joint = carrier->GetComponent<ConfigurableJoint>();
    return joint && !joint->IsBroken() ? carrier : nullptr;
}

// Keeps the list's order and length. An index without a slot object gives a null entry, which the
// caller must expect.
std::vector<SceneObject*> CrowdController::SlotsOf(const std::vector<int>& list) const {
    std::vector<SceneObject*> objects;
    objects.reserve(list.size());
    for (int i : list) objects.push_back(Slot(i));
    return objects;
}

void CrowdController::UpdateCrowdInfoText() {
    if (TextLabel* label = crowdInfoText.Get()) label->SetText(std::to_string(currentCrowdSize));
}

namespace {

// Sorting and compaction both measure from this point, so they agree on which slot is nearest.
glm::vec3 DistanceOrigin(const CrowdController& crowd) {
    if (RigidBody* follow = crowd.FollowBody()) return follow->Position();
    return crowd.GetTransform().Position();
}

}  // namespace

// World positions of the free and the taken slots, at their indices (the others are unused).
std::vector<glm::vec3> CrowdController::FormationPositions() const {
    // Sized for the whole formation so that a slot number indexes it directly, whichever list the
    // slot is in.
    std::vector<glm::vec3> positions(slots.size());
    for (const std::vector<int>* list : {&filledPositionsList, &emptyPositionsList})
        for (int i : *list)
            if (SceneObject* slot = slots[static_cast<std::size_t>(i)].Get()) positions[static_cast<std::size_t>(i)] = slot->GetTransform().Position();
    return positions;
}

// The order holds for the origin of this moment; once the follow body has moved relative to the
// slots, the lists need sorting again.
void CrowdController::SortLists(const std::vector<glm::vec3>& positions) {
    const glm::vec3 origin = DistanceOrigin(*this);
    formation::SortByDistance(filledPositionsList, positions, origin);
    formation::SortByDistance(emptyPositionsList, positions, origin);
}

// Sorting moves no slot: one gathering of positions serves the sorts and the compaction.
void CrowdController::SortAndCompact() {
    std::vector<glm::vec3> positions = FormationPositions();
    SortLists(positions);
    ShiftPositions(std::move(positions));
}

// The element is appended even if removeList did not hold it, so pass one that it holds or the
// slot may end up listed twice. It goes to the end of addList, out of distance order until the
// next sort.
void CrowdController::ShiftListElements(std::vector<int>& removeList, std::vector<int>& addList, int element) {
    std::erase(removeList, element);
    addList.push_back(element);
}

// Lets the compaction change the positions, then writes back the slots whose place differs from
// before, which spares the other transforms. With no free slot listed there is nowhere to move to.
// Carriers follow their moved slots through the springs.
void CrowdController::ShiftPositions(std::vector<glm::vec3> positions) {
    if (emptyPositionsList.empty()) return;
    const std::vector<glm::vec3> before = positions;
    formation::ShiftPositions(filledPositionsList, emptyPositionsList, positions, DistanceOrigin(*this));
    for (int i : filledPositionsList)
        if (positions[static_cast<std::size_t>(i)] != before[static_cast<std::size_t>(i)])
            slots[static_cast<std::size_t>(i)]->GetTransform().SetPosition(positions[static_cast<std::size_t>(i)]);
    for (int i : emptyPositionsList)
        if (positions[static_cast<std::size_t>(i)] != before[static_cast<std::size_t>(i)])
            slots[static_cast<std::size_t>(i)]->GetTransform().SetPosition(positions[static_cast<std::size_t>(i)]);
}

// An empty crowd means defeat before the end level and a win once it is reached. PlayingEndLevel
// sets the flag for the player crowd alone, so an enemy crowd goes to OnDefeat.
void CrowdController::CheckForPersonCount() {
    if (!personList.empty()) return;
    if (!bHasReachedEndLevel) {
        OnDefeat();
        return;
    }
    if (SceneObject* holder = LabelHolder()) holder->SetActive(false);
    EventManager::WinEvent();
}

void CrowdController::OnDefeat() {
    if (crowdType == ECrowdType::Enemy) {
        // The enemy's end is handled by the EnemyController on the same object; without one
        // nothing happens.
        if (auto* enemy = Object().GetComponent<EnemyController>()) enemy->OnDefeat();
        return;
    }
    // Checked here as well, so that OnDefeat raises the lose event for an empty player crowd and
    // not for one that still has persons.
    if (crowdType == ECrowdType::Player && personList.empty()) {
        Log::Info("No person is left");
        if (TextLabel* label = crowdInfoText.Get()) label->Object().SetActive(false);
        EventManager::LoseEvent();
    }
}

}  // namespace herd
