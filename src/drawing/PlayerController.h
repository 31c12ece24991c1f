#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"

namespace herd {

struct RaycastHit;

// Line drawing: while play is on, a press starts a new line (erasing the
// previous one) and a held pointer drops wall pieces where the line creator,
// chasing the pointer across the ground, goes.
class PlayerController : public Component {
public:
    static void DeclareFields(FieldList<PlayerController>& f);

    // A piece that ended by itself leaves the line.
    void RemoveWallPieceFromList(SceneObject& wallPiece);
    const std::vector<Handle<SceneObject>>& LinePoints() const { return linePointsList; }

    void OnActivated() override { SetEvents(true); }
    void OnDeactivated() override { SetEvents(false); }
    void OnFrame() override;

    void SceneStart();
    void GameStart() { bIsGameStarted = true; }
    void GameEnd() { bIsGameStarted = false; }
    void PlayingEndLevel() { bIsPlayingEndLevel = true; }

    // Line Settings
    Handle<SceneObject> lineCreatorObject;
    float minLinePointDistance = 0.01f;
    float maxLinePointDistance = 0.1f;
    float lineCreatorAcceleration = 2.0f;
    int correctionPointDensity = 1;
    glm::vec3 linePointScale{1.0f};
    glm::vec2 lineXPositionClamp{1.0f, 1.0f};
    int maxWallDrawCount = 250;
    LayerMask rayMask;

private:
    void SetEvents(bool enable);
    void ManageMouseInput();
    void InitiateLineDrawing();
    void AddWallPieceToScene();
    bool CastRayFromCameraToMousePosition(glm::vec3& hitResult, LayerMask mask) const;
    bool CanPlaceWallPiece() const;
    void CreateWallPiece(const glm::vec3& position);

    bool bIsGameStarted = false;
    std::vector<Handle<SceneObject>> linePointsList;
    bool bIsPlayingEndLevel = false;
};

}  // namespace herd
