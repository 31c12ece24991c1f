#pragma once

#include "core/Crowd.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"

namespace herd {

// The level's game state: the player crowd, whether the level was won, and the
// host of delayed calls.
class GameManager : public Component {
public:
    static Handle<GameManager> instance;

    static void DeclareFields(FieldList<GameManager>& f);

    Crowd* PlayerCrowd() const { return playerCrowd.Get(); }
    SceneObject* EndLevelCharacter() const { return endLevelCharacter.Get(); }

    void WinGameManager() { didWin = true; }
    void LoseGameManager() { didWin = false; }
    void EventSetter(bool enable);

    void OnCreated() override;
    void OnFirstFrame() override { didWin = false; }
    void OnDeactivated() override { EventSetter(false); }

    bool hasTutorial = false;
    bool didWin = false;

private:
    Handle<SceneObject> finishLine;
    Handle<Crowd> playerCrowd;
    Handle<SceneObject> endLevelCharacter;
};

}  // namespace herd
