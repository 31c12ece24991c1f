/*
 * Moves its own object along with the crowd's follow point in each after-frame step between game
 * start and a win or loss. The end events only clear a flag, so the last position stays in place
 * for CameraManager's blend.
 */
#include "presentation/ClosingView.h"

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "crowd/CrowdController.h"
#include "platform/scene/SceneObject.h"

namespace herd {

void ClosingView::DeclareFields(FieldList<ClosingView>& f) { f.Add("offset", &ClosingView::offset); }

void ClosingView::SetEvents(bool enable) {
    static constexpr EventBinding<ClosingView> kEvents[] = {
        {EventManager::OnGameStart, &ClosingView::GameStart},
        {EventManager::OnWin, &ClosingView::GameEnd},
        {EventManager::OnLose, &ClosingView::GameEnd},
    };
    SetEventBindings(*this, kEvents, enable);
}

void ClosingView::Place() {
    if (!bIsFollowing) return;
    GameManager* gm = GameManager::instance.Get();
    auto* crowd = gm ? dynamic_cast<CrowdController*>(gm->PlayerCrowd()) : nullptr;
    SceneObject* point = crowd ? crowd->DebugOrigin() : nullptr;
    if (!point) return;
    const glm::vec3 p = point->GetTransform().Position();
    Transform& own = GetTransform();
    // Added here, where CameraManager subtracts its offset: with the default and the point at y 0,
    // z 40, the marker goes to y 7, z 31.
    own.SetPosition({own.Position().x, p.y + offset.y, p.z + offset.z});
}

}  // namespace herd
