/*
 * Sets up the level's game state on creation: it claims the single instance slot, subscribes to
 * the win and lose events, and finds the player crowd if the scene assigned none.
 */
#include "core/GameManager.h"

#include "core/EventManager.h"
#include "core/SingleInstance.h"
#include "platform/scene/Scene.h"

namespace herd {

Handle<GameManager> GameManager::instance;

void GameManager::DeclareFields(FieldList<GameManager>& f) {
    f.Add("finishLine", &GameManager::finishLine)
        .Add("playerCrowd", &GameManager::playerCrowd)
        .Add("endLevelCharacter", &GameManager::endLevelCharacter)
        .Add("hasTutorial", &GameManager::hasTutorial);
}

void GameManager::EventSetter(bool enable) {
    static constexpr EventBinding<GameManager> kEvents[] = {
        {EventManager::OnWin, &GameManager::WinGameManager},
        {EventManager::OnLose, &GameManager::LoseGameManager},
    };
    SetEventBindings(*this, kEvents, enable);
}

void GameManager::OnCreated() {
    // A duplicate's object is being destroyed, so it must not subscribe.
    if (!RegisterSingleInstance(*this, instance)) return;
    EventSetter(true);
    // An assigned crowd takes precedence. Otherwise the first Player crowd found is taken, and
    // with none PlayerCrowd() stays null.
    if (playerCrowd.Get()) return;
    for (Crowd* crowd : GetScene().FindAll<Crowd>()) {
        if (crowd->CrowdType() == ECrowdType::Player) {
            playerCrowd = HandleOf(crowd);
            break;
        }
    }
}

}  // namespace herd
