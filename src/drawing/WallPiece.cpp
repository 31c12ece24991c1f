/*
 * Runs one wall segment through its cycle: Init prepares it, Activate grows and colours it, and an
 * ending shrinks it and hands it back to the pool. Four routines share the standing piece: two
 * animate it, and two watch the camera and the clock. Both watchers end it through EndBy, which
 * also tells the PlayerController; outside callers use Deactivate or DeactivateAs, which do not.
 * All endings meet in ShrinkOut, and the standing flag keeps the journal to one end entry per
 * placement.
 */
#include "drawing/WallPiece.h"

#include <algorithm>

#include "core/ConstantContainer.h"
#include "drawing/PlayerController.h"
#include "drawing/PoolManager.h"
#include "platform/log/RunJournal.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneChecks.h"

namespace herd {

namespace {

void JournalEnd(const WallPiece& piece) {
    if (RunJournal::Listened())
        RunJournal::Write("wallEnded", {{"name", piece.Object().Name()}}, &piece.GetScene(), &piece);
}

}  // namespace

void WallPiece::DeclareFields(FieldList<WallPiece>& f) {
    f.Add("maxDistanceFromCamera", &WallPiece::maxDistanceFromCamera).Min(0)
        .Add("lifeSpanInSeconds", &WallPiece::lifeSpanInSeconds).Min(0)
        .Add("scaleDuration", &WallPiece::scaleDuration).Min(0)
        .Add("gradientDuration", &WallPiece::gradientDuration).Min(0)
        .Add("startColor", &WallPiece::startColor)
        .Add("endColor", &WallPiece::endColor);
    // What Init and the colour routine look up on the piece.
    f.Check(expect::Self().CarriesBelowEvenInactive<Collider>("the wall the crowd bumps into"))
        .Check(expect::Self().CarriesBelowEvenInactive<MeshRenderer>("takes the wall colours"));
}

// Must run before Activate, which relies on the collider handle found here. The object is switched
// off first, so the lookup has to include inactive objects.
void WallPiece::Init(PlayerController* controller, Camera* camera) {
    Object().SetActive(false);
    mainCamera = HandleOf(camera);
    wallCollider = HandleOf(Object().GetComponentInChildren<Collider>(true));
    playerController = HandleOf(controller);
}

void WallPiece::Activate() {
    // A piece taken again while its earlier shrink-out still runs: that shrink-out
    // must not deactivate the new piece.
    StopAllRoutines();
    standing = true;
    Object().SetActive(true);
    if (Collider* collider = wallCollider.Get()) collider->SetEnabled(true);
    // Before the routines start: their first steps may already end the piece.
    if (RunJournal::Listened()) {
        const glm::vec3 p = GetTransform().Position();
        RunJournal::Write("wallPlaced", {{"position", {p.x, p.y, p.z}}}, &GetScene(), this);
    }
    // The scale to grow to is whatever the transform holds now, so the placing code must set it
    // before calling Activate. A piece that has finished shrinking is still at scale zero.
    const glm::vec3 placedScale = GetTransform().LocalScale();
    GetTransform().SetLocalScale(glm::vec3(0.0f));
    StartRoutine(ModifyScale(placedScale, false));
    StartRoutine(ModifyColor(false));
    StartRoutine(CameraDistanceCheck());
    StartRoutine(LifeSpanCounter());
}

void WallPiece::Deactivate() {
    // Read before ShrinkOut clears the flag. A second call on an ended piece finds false and
    // writes no further entry.
    const bool wasStanding = standing;
    ShrinkOut();
    if (wasStanding) JournalEnd(*this);
}

void WallPiece::DeactivateAs(const char* debugName) {
    const bool wasStanding = standing;
    ShrinkOut();
    Object().SetName(debugName);
    // Journalled once named, so the entry carries the name the piece ended with.
    if (wasStanding) JournalEnd(*this);
}

// Stopping the routines first ends both the growth, which would fight the shrink over the scale,
// and the watchers, which could end the piece again.
void WallPiece::ShrinkOut() {
    StopAllRoutines();
    standing = false;
    // Off at once, so the crowd is not held up by a piece that is only still shrinking.
    if (Collider* collider = wallCollider.Get()) collider->SetEnabled(false);
    StartRoutine(ModifyScale(glm::vec3(0.0f), true));
    StartRoutine(ModifyColor(true));
    // The piece returns to the pool while its shrink is still running, so it can be taken again
    // before it is inactive; Activate copes with that by stopping the old routines.
    if (PoolManager* pool = PoolManager::Instance.Get()) pool->ReinsertObjectToPool(EPoolObjectTypes::Wall, Object());
}

Routine WallPiece::ModifyScale(glm::vec3 newScale, bool bScalingDown) {
    float t = 0.0f;
    const float duration = scaleDuration;
    const glm::vec3 start = GetTransform().LocalScale();
    for (;;) {
        if (!(t < duration)) {
            if (bScalingDown) Object().SetActive(false);
            co_return;
        }
        t += FrameDelta();
        GetTransform().SetLocalScale(start + (newScale - start) * std::clamp(t / duration, 0.0f, 1.0f));
        co_await EndOfFrame();
    }
}

Routine WallPiece::ModifyColor(bool bScalingDown) {
    float t = 0.0f;
    const float duration = gradientDuration;
    MeshRenderer* renderer = Object().GetComponentInChildren<MeshRenderer>(true);
    while (t < duration) {
        t += FrameDelta();
        // Placing runs f from 0 to 1, ending runs it from 1 to 0. With a duration of 0.5, at t =
        // 0.1 a placed piece has f = 0.2 and an ending one 0.8. An ending piece counts back from
        // endColor even if it had not reached it yet.
        const float f = std::clamp(bScalingDown ? 1.0f - t / duration : t / duration, 0.0f, 1.0f);
        if (renderer) {
            Color c;
            c.r = startColor.r + (endColor.r - startColor.r) * f;
            c.g = startColor.g + (endColor.g - startColor.g) * f;
            c.b = startColor.b + (endColor.b - startColor.b) * f;
            c.a = startColor.a + (endColor.a - startColor.a) * f;
            renderer->OwnMaterial().color = c;
        }
        co_await EndOfFrame();
    }
    // The colour back ends here; the shrink-out finishes on its own and deactivates
    // the piece, so an ended piece never stays standing.
}

Routine WallPiece::CameraDistanceCheck() {
    for (;;) {
        Camera* camera = mainCamera.Get();
        // Only a camera ahead along +z counts: with a limit of 10, a piece at z 5 ends once the
        // camera reaches z 15. Without a camera the routine keeps waiting and the life span alone
        // ends the piece from inside.
        if (camera && camera->GetTransform().Position().z - GetTransform().Position().z >= maxDistanceFromCamera) {
            EndBy(ConstantContainer::ObjectDebugNames::DEACTIVATED_BY_CAMERA);
            co_return;
        }
        co_await EndOfFrame();
    }
}

Routine WallPiece::LifeSpanCounter() {
    co_await WaitSeconds(lifeSpanInSeconds);
    // Time may run out on a piece that has already shrunk away; it must not be ended and reported
    // twice.
    if (Object().ActiveSelf()) EndBy(ConstantContainer::ObjectDebugNames::DEACTIVATED_BY_LIFE_SPAN);
}

void WallPiece::EndBy(const char* debugName) {
    DeactivateAs(debugName);
    if (PlayerController* controller = playerController.Get()) controller->RemoveWallPieceFromList(Object());
}

}  // namespace herd
