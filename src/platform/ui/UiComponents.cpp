/*
 * Ties each screen component type to the name scene data uses for it; UIImage goes by Image, not
 * by its class name.
 */
#include "platform/ui/UiComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/UIImage.h"

namespace herd {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>("Canvas");
    registry.Register<UIImage>("Image");
    registry.Register<ScreenText>("ScreenText");
    registry.Register<Button>("Button");
}

}  // namespace herd
