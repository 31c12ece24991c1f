/*
 * Ties each core component class to its registered name; renaming a class is harmless to scene
 * files while its string stays.
 */
#include "core/CoreComponents.h"

#include "core/GameManager.h"
#include "core/PreferenceManager.h"
#include "core/SceneSystem.h"
#include "platform/scene/ComponentRegistry.h"

namespace herd {

void RegisterCoreComponents(ComponentRegistry& registry) {
    registry.Register<GameManager>("GameManager");
    registry.Register<PreferenceManager>("PreferenceManager");
    registry.Register<SceneSystem>("SceneSystem");
}

}  // namespace herd
