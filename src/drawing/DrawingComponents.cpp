/*
 * Ties four component classes to their string names in the registry; renaming a string here cuts
 * off any scene data that still uses the old one.
 */
#include "drawing/DrawingComponents.h"

#include "drawing/HitParticleController.h"
#include "drawing/PlayerController.h"
#include "drawing/PoolManager.h"
#include "drawing/WallPiece.h"
#include "platform/scene/ComponentRegistry.h"

namespace herd {

void RegisterDrawingComponents(ComponentRegistry& registry) {
    registry.Register<PoolManager>("PoolManager");
    registry.Register<PlayerController>("PlayerController");
    registry.Register<WallPiece>("WallPiece");
    registry.Register<HitParticleController>("HitParticleController");
}

}  // namespace herd
