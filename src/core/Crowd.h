#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "core/GameEnums.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace herd {

class SceneObject;
class TextLabel;

// What the game state and the level elements know of a crowd: its kind, its size,
// its speed and the operations level elements call on it. The crowd itself
// (crowd/CrowdController) derives from this, so core and level can hold the player
// crowd without including a higher folder.
class Crowd : public Component {
public:
    virtual ECrowdType CrowdType() const = 0;
    virtual void AddToCrowd(SceneObject& character, bool bIsInitialCall) = 0;
    virtual void RemoveFromCrowd(SceneObject& character) = 0;
    virtual bool IsCrowdHasEmptySlots() const = 0;
    // The persons it holds (also those still flying to their slot).
    virtual int CrowdSize() const = 0;
    virtual float CrowdSpeed() const = 0;
    virtual void SetCrowdSpeed(float speed) = 0;

    // What the enemy chase reads and drives: the crowd's centre, its persons and
    // count label, and its follow body's moves.
    virtual glm::vec3 CameraFollowOrigin() const = 0;
    virtual const std::vector<Handle<SceneObject>>& PersonList() const = 0;
    virtual TextLabel* CrowdInfoText() const = 0;
    virtual void MoveCrowd(const glm::vec3& velocityDirection) = 0;
    virtual void StopCrowd() = 0;
};

}  // namespace herd
