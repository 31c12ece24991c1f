#include "presentation/PresentationComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "presentation/CameraManager.h"
#include "presentation/HapticManager.h"
#include "presentation/MuteButton.h"
#include "presentation/SDKManager.h"
#include "presentation/SoundManager.h"
#include "presentation/StoreManager.h"
#include "presentation/UIManager.h"

namespace herd {

void RegisterPresentationComponents(ComponentRegistry& registry) {
    registry.Register<CameraManager>("CameraManager");
    registry.Register<StoreManager>("StoreManager");
    registry.Register<HapticManager>("HapticManager");
    registry.Register<UIManager>("UIManager");
    registry.Register<SDKManager>("SDKManager");
    registry.Register<SoundManager>("SoundManager");
    registry.Register<MuteButton>("MuteButton");
}

}  // namespace herd
