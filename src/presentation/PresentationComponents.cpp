/*
 * Ties each presentation component type to the string the registry knows it by. It holds no state
 * of its own; the caller passes in the registry to fill.
 */
#include "presentation/PresentationComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "presentation/CameraManager.h"
#include "presentation/ClosingView.h"
#include "presentation/CoinTotalText.h"
#include "presentation/CountFeedback.h"
#include "presentation/DrawHint.h"
#include "presentation/HapticManager.h"
#include "presentation/HitFeedback.h"
#include "presentation/LabelClearance.h"
#include "presentation/LevelNumberText.h"
#include "presentation/MuteButton.h"
#include "presentation/SDKManager.h"
#include "presentation/ScreenShade.h"
#include "presentation/SoundManager.h"
#include "presentation/StoreManager.h"
#include "presentation/UIManager.h"

namespace herd {

// The type and its string are separate: renaming a class doesn't change the name scenes use, and
// changing a string breaks the scenes that still use the old one. A new component of this folder
// needs both its include above and a line here, since nothing is registered by just being defined.
void RegisterPresentationComponents(ComponentRegistry& registry) {
    registry.Register<CameraManager>("CameraManager");
    registry.Register<ClosingView>("ClosingView");
    registry.Register<CoinTotalText>("CoinTotalText");
    registry.Register<CountFeedback>("CountFeedback");
    registry.Register<DrawHint>("DrawHint");
    registry.Register<LevelNumberText>("LevelNumberText");
    registry.Register<StoreManager>("StoreManager");
    registry.Register<HapticManager>("HapticManager");
    registry.Register<HitFeedback>("HitFeedback");
    registry.Register<LabelClearance>("LabelClearance");
    registry.Register<UIManager>("UIManager");
    registry.Register<SDKManager>("SDKManager");
    registry.Register<SoundManager>("SoundManager");
    registry.Register<MuteButton>("MuteButton");
    registry.Register<ScreenShade>("ScreenShade");
}

}  // namespace herd
