#include "tools/Autoplayer.h"

#include <algorithm>
#include <cmath>

#include "core/ConstantContainer.h"
#include "core/Crowd.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "crowd/NeutralCrowd.h"
#include "level/EnemyController.h"
#include "level/FinishLineCollider.h"
#include "level/Gate.h"
#include "level/Obstacle.h"
#include "platform/input/Pointer.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/Scene.h"

namespace herd {

namespace {

using Element = Autoplayer::Element;

// How far ahead of the crowd elements are weighed, and the nearest worth a stroke.
constexpr float kLookAhead = 16.0f;
constexpr float kNearestToSteerFor = 5.0f;
// Elements this close behind the nearest one are one choice (gates side by side).
constexpr float kSameChoice = 4.0f;
// Lanes the crowd is steered to: clear of the track's edges, which turn it by themselves.
constexpr float kLaneLimit = 4.0f;
constexpr float kLaneStep = 0.25f;
// How far the crowd's persons spread to each side of its follow body: the whole crowd
// should pass a gate, an enemy or an obstacle, which its rays do not see; its rays keep
// it off a block's sides by themselves.
constexpr float kCrowdHalfWidth = 1.8f;
constexpr float kObstacleClearance = 1.2f;
constexpr float kBlockClearance = 0.6f;
constexpr float kPersonRadius = 0.4f;
constexpr float kChaseClearance = 1.0f;  // beyond an enemy's chase distance
// A wall runs this far beside the crowd's path at its start and past the lane at its end.
constexpr float kWallBeside = 1.5f;
constexpr float kWallPast = 1.5f;
constexpr float kWallSlope = 1.6f;  // metres along the track per metre across
constexpr float kWallShortest = 2.0f;
constexpr float kPointerStep = 0.3f;  // metres the pointer moves a frame (one wall piece)
constexpr long long kFramesBetweenStrokes = 30;
constexpr float kBlockLongest = 20.0f;  // longer solid boxes are the track's sides

float GateWorth(const Gate& gate, int crowd) {
    switch (gate.GateType()) {
        // Each person through adds one, up to the gate's count; a multiply gate adds its number per person.
        case EGateType::Add: return static_cast<float>(std::min(gate.NumGateInteraction(), crowd));
        case EGateType::Multiply: return static_cast<float>(crowd * gate.NumMultiplier());
        case EGateType::Subtract: return -static_cast<float>(std::min(gate.NumGateInteraction(), crowd));
        case EGateType::Divide: return -static_cast<float>(crowd) / static_cast<float>(gate.DivideAfterCnt() + 1);
        default: return 0.0f;
    }
}

void AddGates(Scene& scene, int crowd, std::vector<Element>& out) {
    for (Gate* gate : scene.FindAllListed<Gate>()) {
        const glm::vec3 p = gate->Object().GetTransform().Position();
        float minX = p.x - 6.0f * gate->Object().GetTransform().LossyScale().x;
        float maxX = p.x + 6.0f * gate->Object().GetTransform().LossyScale().x;
        if (SceneObject* left = gate->leftPillar.Get()) minX = left->GetTransform().Position().x;
        if (SceneObject* right = gate->rightPillar.Get()) maxX = right->GetTransform().Position().x;
        if (minX > maxX) std::swap(minX, maxX);
        out.push_back({HandleOf(gate->Object()), p.z, minX, maxX, GateWorth(*gate, crowd), kCrowdHalfWidth});
    }
}

// b grown by where it would be moved by shift.
Bounds Shifted(Bounds b, glm::vec3 shift) {
    b.min.x = std::min(b.min.x, b.min.x + shift.x), b.max.x = std::max(b.max.x, b.max.x + shift.x);
    b.min.z = std::min(b.min.z, b.min.z + shift.z), b.max.z = std::max(b.max.z, b.max.z + shift.z);
    return b;
}

// Whether a lane the crowd is steered to stays clear of the stretch.
bool LeavesALane(const Bounds& b) {
    return b.min.x - kObstacleClearance > -kLaneLimit || b.max.x + kObstacleClearance < kLaneLimit;
}

// The stretch across the track a moving part may take: when it spins, the circle its
// box turns in; when it slides, its whole way while that leaves a lane clear (the crowd
// takes a while to pass and the slide turns back meanwhile), else where it is and where
// it heads.
Bounds ObstacleReach(const Obstacle& obstacle, const Collider& model) {
    Bounds b = model.WorldBounds();
    if (obstacle.bShouldRotate && obstacle.RotationAngle() != 0.0f) {
        const glm::vec3 c = b.Center();
        const float r = 0.5f * std::hypot(b.Size().x, b.Size().z);
        b.min.x = c.x - r, b.max.x = c.x + r, b.min.z = c.z - r, b.max.z = c.z + r;
    }
    if (SceneObject* part = obstacle.MovingPart(); part && obstacle.bShouldMove) {
        const glm::vec3 here = part->GetTransform().Position();
        const Bounds sweep = Shifted(Shifted(b, obstacle.StartPosition() - here), obstacle.TargetPosition() - here);
        if (LeavesALane(sweep)) return sweep;
        b = Shifted(b, obstacle.CurrentTargetPosition() - here);
    }
    return b;
}

void AddObstaclesAndBlocks(Scene& scene, int crowd, std::vector<Element>& out) {
    const Project& project = scene.GetProject();
    const int solid = project.LayerIndex("Default");
    const int obstacleLayer = project.LayerIndex("Obstacle");
    for (Collider* collider : scene.FindAll<Collider>()) {
        if (collider->IsTrigger() || !collider->Enabled()) continue;
        const SceneObject& object = collider->Object();
        if (object.Layer() == obstacleLayer) {
            const Obstacle* obstacle = object.GetComponentInParent<Obstacle>();
            if (!obstacle) continue;
            const Bounds b = ObstacleReach(*obstacle, *collider);
            out.push_back({HandleOf(obstacle->Object()), b.min.z, b.min.x, b.max.x, -static_cast<float>(crowd),
                           kObstacleClearance});
        } else if (object.Layer() == solid) {
            const Bounds b = collider->WorldBounds();
            if (b.Size().z > kBlockLongest || b.max.y < 0.3f) continue;
            // A crowd run into a block stands there for good.
            out.push_back({HandleOf(object), b.min.z, b.min.x, b.max.x,
                           -2.0f * static_cast<float>(crowd + 1), kBlockClearance});
        }
    }
}

// Where an enemy stands: the stretch its shown persons take, or round its place while hidden.
// An enemy crowd's centre is not kept up to date (only the player crowd's is).
Element EnemyReach(EnemyController& enemy, const Crowd* crowd) {
    const glm::vec3 p = enemy.Object().GetTransform().Position();
    Element e{HandleOf(enemy.Object()), p.z - 2.5f, p.x - 2.5f, p.x + 2.5f,
              crowd ? -static_cast<float>(crowd->CrowdSize()) : -1.0f, kCrowdHalfWidth};
    static const std::vector<Handle<SceneObject>> kNobody;
    bool first = true;
    for (const Handle<SceneObject>& handle : crowd ? crowd->PersonList() : kNobody) {
        const SceneObject* person = handle.Get();
        if (!person || !person->ActiveInHierarchy()) continue;
        const glm::vec3 q = person->GetTransform().Position();
        e.z = first ? q.z - kPersonRadius : std::min(e.z, q.z - kPersonRadius);
        e.minX = first ? q.x - kPersonRadius : std::min(e.minX, q.x - kPersonRadius);
        e.maxX = first ? q.x + kPersonRadius : std::max(e.maxX, q.x + kPersonRadius);
        first = false;
    }
    // One that will chase must not have the crowd come within its reach at all: the
    // chase, at the crowd's own speed, would close in on its back.
    if (!enemy.IsChasing() && enemy.minActivationDistance > 0.0f) {
        const float reach = enemy.minActivationDistance + kChaseClearance - e.margin;
        e.minX = std::min(e.minX, p.x - reach);
        e.maxX = std::max(e.maxX, p.x + reach);
        e.z = std::min(e.z, p.z - enemy.minActivationDistance);
    }
    return e;
}

void AddCrowds(Scene& scene, std::vector<Element>& out) {
    for (EnemyController* enemy : scene.FindAll<EnemyController>())
        if (enemy->Object().ActiveInHierarchy()) out.push_back(EnemyReach(*enemy, enemy->Object().GetComponent<Crowd>()));
    for (NeutralCrowd* neutral : scene.FindAll<NeutralCrowd>()) {
        const glm::vec3 p = neutral->Object().GetTransform().Position();
        const float persons = static_cast<float>(neutral->CrowdList().size());
        out.push_back({HandleOf(neutral->Object()), p.z - 1.5f, p.x - 1.5f, p.x + 1.5f, persons, 0.0f});
    }
}

// The end-of-level run uses persons up on blocks across the track: a crowd that
// arrives mid-track meets the most of them (one off to a side may stand with persons left).
void AddFinishLines(Scene& scene, std::vector<Element>& out) {
    for (FinishLineCollider* line : scene.FindAll<FinishLineCollider>()) {
        const glm::vec3 p = line->Object().GetTransform().Position();
        out.push_back({HandleOf(line->Object()), p.z, p.x - 0.2f, p.x + 0.2f, 1.0f, 0.0f});
    }
}

// What a crowd running at x gains from the elements of one choice.
float LaneWorth(const std::vector<const Element*>& choice, float x) {
    float sum = 0.0f;
    for (const Element* e : choice) {
        // A narrow good element is met in its middle.
        const float inside = std::min(e->margin, 0.5f * (e->maxX - e->minX));
        const bool meets = e->worth > 0.0f ? x >= e->minX + inside - 1e-3f && x <= e->maxX - inside + 1e-3f
                                           : x >= e->minX - e->margin && x <= e->maxX + e->margin;
        if (meets) sum += e->worth;
    }
    return sum;
}

}  // namespace

Autoplayer::Autoplayer(Runtime& runtime, std::int32_t seed) : Autoplayer(runtime, seed, Flaws{}) {}

Autoplayer::Autoplayer(Runtime& runtime, std::int32_t seed, const Flaws& flaws)
    : runtime_(runtime),
      random_(seed),
      flaws_(flaws),
      noticeAt_(flaws.noticeFarthest),
      subscription_(RunJournal::Subscribe([this](const JournalEntry& e) { Take(e); })) {}

// A flawless player draws no numbers for its flaws, so its runs stay as they were.
bool Autoplayer::Flawless() const {
    return flaws_.noticeNearest >= flaws_.noticeFarthest && flaws_.shortestStroke >= 1.0f &&
           flaws_.wrongSideChance <= 0.0f;
}

void Autoplayer::DrawNotice() {
    noticeAt_ = Flawless() ? flaws_.noticeFarthest : random_.Range(flaws_.noticeNearest, flaws_.noticeFarthest);
}

void Autoplayer::Want(std::string name, long long fromFrame) {
    wanted_ = std::move(name);
    wantedFrom_ = fromFrame;
}

void Autoplayer::Take(const JournalEntry& entry) {
    const long long frame = runtime_.GetTime().FrameCount();
    if (entry.kind == "scene" && entry.scene == &runtime_.CurrentScene()) {
        Want(kStartButtonName, frame);
        playing_ = false;  // a stroke still held is released on the next feed
        decided_.clear();
        strokesFor_.clear();
        strokesDrawn_ = 0;
    } else if (entry.kind == "event") {
        const std::string& name = entry.data.at("name").get_ref<const std::string&>();
        if (name == EventManager::OnGameStart.Name()) playing_ = true;
        if (name == EventManager::OnWin.Name() || name == EventManager::OnLose.Name() ||
            name == EventManager::OnPlayingEndLevel.Name())
            playing_ = false;
        if (name == EventManager::OnWin.Name()) Want("NextLevelButton", frame + kFramesAfterResult);
        if (name == EventManager::OnLose.Name()) Want("RetryButton", frame + kFramesAfterResult);
    }
}

void Autoplayer::BeforeFrame() {
    clicker_.BeforeFrame(runtime_);
    if (!stroke_.empty()) {
        FeedStroke();
    } else if (playing_) {
        Steer();
    }
    if (wanted_.empty() || !stroke_.empty() || runtime_.GetTime().FrameCount() < wantedFrom_) return;
    if (clicker_.Click(runtime_, wanted_)) wanted_.clear();
}

bool Autoplayer::Decided(const SceneObject& object) const {
    return std::any_of(decided_.begin(), decided_.end(),
                       [&](const Handle<const SceneObject>& h) { return h == HandleOf(object); });
}

int Autoplayer::StrokesFor(const SceneObject& object) const {
    return static_cast<int>(std::count_if(strokesFor_.begin(), strokesFor_.end(),
                                          [&](const Handle<const SceneObject>& h) { return h == HandleOf(object); }));
}

void Autoplayer::Steer() {
    if (runtime_.GetTime().FrameCount() < quietUntil_) return;
    GameManager* game = GameManager::instance.Get();
    Crowd* crowd = game ? game->PlayerCrowd() : nullptr;
    if (!crowd || crowd->CrowdSize() <= 0) return;
    const glm::vec3 at = crowd->Object().GetTransform().Position();
    Scene& scene = runtime_.CurrentScene();
    std::vector<Element> all;
    AddGates(scene, crowd->CrowdSize(), all);
    AddObstaclesAndBlocks(scene, crowd->CrowdSize(), all);
    AddCrowds(scene, all);
    AddFinishLines(scene, all);

    std::vector<const Element*> ahead;
    for (const Element& e : all)
        if (e.z > at.z && e.z < at.z + kLookAhead && e.object.Get() && !Decided(*e.object.Get())) ahead.push_back(&e);
    if (ahead.empty()) return;
    std::stable_sort(ahead.begin(), ahead.end(), [](const Element* a, const Element* b) { return a->z < b->z; });
    const float nearest = ahead.front()->z;
    if (nearest > at.z + noticeAt_) return;  // not seen yet
    std::vector<const Element*> choice;
    for (const Element* e : ahead)
        if (e->z <= nearest + kSameChoice) choice.push_back(e);
    auto settle = [&] {
        for (const Element* e : choice) decided_.push_back(e->object);
        DrawNotice();
    };
    if (nearest < at.z + kNearestToSteerFor) return settle();  // too close to turn for

    // The best lane; of equally good ones the nearest, of two as near the seed's pick.
    const float here = LaneWorth(choice, at.x);
    float best = here, bestX = at.x;
    for (float x = -kLaneLimit; x <= kLaneLimit + 1e-3f; x += kLaneStep) {
        const float worth = LaneWorth(choice, x);
        const float gap = std::abs(x - at.x), bestGap = std::abs(bestX - at.x);
        if (worth > best + 1e-3f || (std::abs(worth - best) <= 1e-3f && gap < bestGap - 1e-3f) ||
            (std::abs(worth - best) <= 1e-3f && std::abs(gap - bestGap) <= 1e-3f && x != bestX &&
             random_.Range(2) == 1)) {
            best = worth;
            bestX = x;
        }
    }
    // A second stroke mends a turn that fell short or went too far.
    if (best <= here + 0.5f || StrokesFor(*ahead.front()->object.Get()) >= flaws_.strokesPerChoice) return settle();
    if (flaws_.strokesPerLevel >= 0 && strokesDrawn_ >= flaws_.strokesPerLevel) return settle();
    strokesFor_.push_back(ahead.front()->object);
    ++strokesDrawn_;
    if (!Flawless() && random_.Value() < flaws_.wrongSideChance) bestX = at.x - (bestX - at.x);
    PlanStroke(at.x, bestX, at.z, nearest);
}

void Autoplayer::PlanStroke(float fromX, float toX, float crowdZ, float beforeZ) {
    // To go left the wall lies ahead on the right, slanted across the path, and the other way round.
    const float side = toX < fromX ? 1.0f : -1.0f;
    const float startX = std::clamp(fromX + side * kWallBeside, -kLaneLimit - 1.0f, kLaneLimit + 1.0f);
    float endX = std::clamp(toX + side * kWallPast, -kLaneLimit - 1.0f, kLaneLimit + 1.0f);
    if (!Flawless()) endX = startX + (endX - startX) * random_.Range(flaws_.shortestStroke, 1.0f);
    const float startZ = crowdZ + random_.Range(2.5f, 3.5f);
    const float endZ =
        std::max(startZ + kWallShortest, std::min(startZ + kWallSlope * std::abs(endX - startX), beforeZ - 1.0f));
    const glm::vec2 a{startX, startZ}, b{endX, endZ};
    const int steps = std::max(8, static_cast<int>(std::ceil(glm::distance(a, b) / kPointerStep)));
    stroke_.clear();
    for (int i = 0; i <= steps; ++i) stroke_.push_back(a + (b - a) * (static_cast<float>(i) / steps));
    strokeAt_ = 0;
    FeedStroke();
}

void Autoplayer::FeedStroke() {
    Pointer& pointer = runtime_.GetPointer();
    Camera* camera = Camera::Main(runtime_.CurrentScene());
    if (!playing_ || !camera || strokeAt_ >= stroke_.size()) {
        if (strokeAt_ > 0) pointer.QueueUp();
        stroke_.clear();
        quietUntil_ = runtime_.GetTime().FrameCount() + kFramesBetweenStrokes;
        return;
    }
    const glm::vec2 ground = stroke_[strokeAt_];
    const glm::vec3 screen = camera->WorldToScreenPoint({ground.x, 0.0f, ground.y}, runtime_.ScreenSize());
    if (strokeAt_ == 0)
        pointer.QueueDown({screen.x, screen.y});
    else
        pointer.QueueMove({screen.x, screen.y});
    ++strokeAt_;
}

}  // namespace herd
