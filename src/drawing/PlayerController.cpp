/*
 * Turns a held pointer into a line of wall pieces. While play is on, a ray through the pointer
 * finds the ground, a marker object moves part of the way to that point, and pieces from the pool
 * are placed where the marker is. When the marker lags too far behind, the gap is filled with
 * evenly spaced pieces and the marker jumps to the last of them. linePointsList keeps the line in
 * order of placement, and both the piece limit and the gap filling depend on it.
 */
#include "drawing/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "core/ConstantContainer.h"
#include "core/EventManager.h"
#include "drawing/PoolManager.h"
#include "drawing/WallPiece.h"
#include "platform/input/Pointer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/Scene.h"

namespace herd {

void PlayerController::DeclareFields(FieldList<PlayerController>& f) {
    f.Add("lineCreatorObject", &PlayerController::lineCreatorObject).Required()
        .Add("minLinePointDistance", &PlayerController::minLinePointDistance).Min(0)
        .Add("maxLinePointDistance", &PlayerController::maxLinePointDistance).Min(0)
        .Add("lineCreatorAcceleration", &PlayerController::lineCreatorAcceleration).Min(0)
        .Add("correctionPointDensity", &PlayerController::correctionPointDensity).Min(0)
        .Add("linePointScale", &PlayerController::linePointScale)
        .Add("lineXPositionClamp", &PlayerController::lineXPositionClamp)
        .Add("maxWallDrawCount", &PlayerController::maxWallDrawCount).Min(0)
        .Add("rayMask", &PlayerController::rayMask)
        .Expect([](const PlayerController& drawing, CheckReport& report) {
            // The pointer's ray has to land on the ground for a line to start.
            if (!report.ChecksWholeScene()) return;
            // Bit n is set when layer n holds a collider, so layers 0 and 3 give binary 1001. One
            // bit shared with rayMask is enough to pass.
            const std::uint32_t colliderLayers = report.SceneFact<std::uint32_t>("layers of colliders", [&] {
                std::uint32_t layers = 0;
                for (Collider* collider : report.GetScene().FindAll<Collider>()) layers |= 1u << collider->Object().Layer();
                return layers;
            });
            if (drawing.rayMask.bits & colliderLayers) return;
            report.Problem("names no layer of a collider in the scene; the pointer's ray has no ground to land on");
        });
    f.Check([](const PlayerController&, CheckReport& report) {
        if (report.ChecksWholeScene() && !Camera::MainOnceCreated(report))
            report.Problem("the scene has no main camera; lines are drawn through it");
    });
}

// One table serves both directions, so deactivation unbinds exactly what activation bound.
void PlayerController::SetEvents(bool enable) {
    static constexpr EventBinding<PlayerController> kEvents[] = {
        {EventManager::OnSceneStart, &PlayerController::SceneStart},
        {EventManager::OnGameStart, &PlayerController::GameStart},
        {EventManager::OnWin, &PlayerController::GameEnd},
        {EventManager::OnLose, &PlayerController::GameEnd},
        {EventManager::OnPlayingEndLevel, &PlayerController::PlayingEndLevel},
    };
    SetEventBindings(*this, kEvents, enable);
}

// Forgets the old pieces without deactivating them. bIsGameStarted is left alone, so drawing still
// waits for GameStart.
void PlayerController::SceneStart() {
    linePointsList = {};
    bIsPlayingEndLevel = false;
}

void PlayerController::OnFrame() {
    if (bIsGameStarted && !bIsPlayingEndLevel) ManageMouseInput();
}

void PlayerController::ManageMouseInput() {
    const Pointer& pointer = GetRuntime()->GetPointer();
    // The press goes first: in a frame that reports both, the old line is gone and the marker is
    // at the pointer before the hold step measures its distance.
    if (pointer.WentDown()) InitiateLineDrawing();
    if (pointer.Held()) AddWallPieceToScene();
}

// hitResult is written only when this returns true; callers pass it uninitialised and must test
// the result first.
bool PlayerController::CastRayFromCameraToMousePosition(glm::vec3& hitResult, LayerMask mask) const {
    Camera* camera = Camera::Main(GetScene());
    if (!camera) return false;
    const Ray ray = camera->ScreenPointToRay(GetRuntime()->GetPointer().Position(), GetRuntime()->ScreenSize());
    auto hit = Raycast(GetScene(), ray.origin, ray.direction, std::numeric_limits<float>::infinity(), mask,
                       TriggerHits::Hit);
    if (!hit) return false;
    hitResult = hit->point;
    return true;
}

void PlayerController::InitiateLineDrawing() {
    glm::vec3 hit;
    if (CastRayFromCameraToMousePosition(hit, rayMask))
        if (SceneObject* marker = lineCreatorObject.Get()) marker->GetTransform().SetPosition(hit);
    // The old line is erased even if the ray missed. The loop iterates over linePointsList itself,
    // so nothing called inside it may add or remove entries.
    for (const Handle<SceneObject>& handle : linePointsList) {
        SceneObject* piece = handle.Get();
        if (!piece || !piece->ActiveSelf()) continue;
        auto* wall = piece->GetComponent<WallPiece>();
        if (!wall) continue;
        wall->DeactivateAs(ConstantContainer::ObjectDebugNames::DEACTIVATED_BY_MOUSE_CLICK);
    }
    linePointsList.clear();
}

void PlayerController::AddWallPieceToScene() {
    glm::vec3 hit;
    if (!CastRayFromCameraToMousePosition(hit, rayMask)) return;
    SceneObject* marker = lineCreatorObject.Get();
    if (!marker) return;
    // Only x is limited. std::clamp requires lineXPositionClamp.x to be no greater than its y.
    const glm::vec3 target{std::clamp(hit.x, lineXPositionClamp.x, lineXPositionClamp.y), hit.y, hit.z};
    const glm::vec3 p = marker->GetTransform().Position();
    const float d = glm::distance(p, target);
    // A marker already on the target gets a zero direction, as dividing by a zero distance would
    // put NaN into its position.
    const glm::vec3 u = d > 0.0f ? (target - p) / d : glm::vec3(0.0f);
    // The step is a share of the remaining distance: with d = 0.05, acceleration 2 and a frame of
    // 0.02 s the marker moves 0.002.
    marker->GetTransform().SetPosition(p + u * (d * lineCreatorAcceleration * FrameDelta()));

    // d is the distance before the move. With the defaults, 0.005 places nothing, 0.05 places one
    // piece, and 0.1 or more goes on to the gap filling below.
    if (d >= minLinePointDistance && d < maxLinePointDistance && CanPlaceWallPiece()) {
        const glm::vec3 m = marker->GetTransform().Position();
        CreateWallPiece({m.x, 0.0f, m.z});
    }
    if (d < maxLinePointDistance) return;
    // Without an earlier piece there is no end to fill from, so the marker just keeps chasing.
    if (linePointsList.empty()) return;

    const glm::vec3 last = linePointsList.back()->GetTransform().Position();
    const glm::vec3 gap = target - last;
    // A gap of 5.5 with a piece width of 1 and density 1 gives n = 5, so pieces land at 1/5 to 4/5
    // of the way. The target itself gets none.
    const int n = static_cast<int>(std::floor(glm::length(gap) / linePointScale.x)) * correctionPointDensity;
    for (int i = 1; i < n; ++i) {
        if (!CanPlaceWallPiece()) continue;
        const float f = static_cast<float>(i) / static_cast<float>(n);
        CreateWallPiece({last.x + f * gap.x, 0.0f, last.z + f * gap.z});
    }
    // The next frame then measures from the end of the line, even when no piece was added.
    marker->GetTransform().SetPosition(linePointsList.back()->GetTransform().Position());
}

bool PlayerController::CanPlaceWallPiece() const {
    return static_cast<int>(linePointsList.size()) <= maxWallDrawCount;
}

void PlayerController::CreateWallPiece(const glm::vec3& position) {
    PoolManager* pool = PoolManager::Instance.Get();
    SceneObject* piece = pool ? pool->GetObjectFormPool(EPoolObjectTypes::Wall) : nullptr;
    if (!piece) return;
    // Place and scale are set before Activate, so the piece starts at its final spot. A dry pool
    // returns earlier and leaves the line as it was.
    piece->GetTransform().SetPosition(position);
    piece->GetTransform().SetLocalScale(linePointScale);
    if (auto* wall = piece->GetComponent<WallPiece>()) wall->Activate();
    linePointsList.push_back(HandleOf(*piece));
}

// Matches by token and does nothing for a piece not in the line. Erasing keeps the order, so
// back() remains the latest remaining piece.
void PlayerController::RemoveWallPieceFromList(SceneObject& wallPiece) {
    auto it = std::find_if(linePointsList.begin(), linePointsList.end(),
                           [&](const Handle<SceneObject>& h) { return h.Token() == wallPiece.Token(); });
    if (it != linePointsList.end()) linePointsList.erase(it);
}

}  // namespace herd
