#pragma once

#include "platform/scene/Component.h"

namespace herd {

// The chase side of an enemy crowd. So far only its end: hiding the whole enemy.
class EnemyController : public Component {
public:
    // Ends the enemy exactly as the end of play does.
    void OnDefeat() { GameEnd(); }
    void GameEnd();

    bool bGameIsStarted = false;
    bool bCanMove = false;
};

}  // namespace herd
