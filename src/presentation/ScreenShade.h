#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"

namespace herd {

// A dark shade over the whole picture, drawn beneath the top bar (restart, coins):
// its image shows while `screen` (the win or the lose screen) is up. The screens
// themselves sit below the top bar in the screen tree, so a shade of their own
// would leave the bar's band undimmed or dim the coins the win screen counts up.
class ScreenShade : public Component {
public:
    static void DeclareFields(FieldList<ScreenShade>& f);

    void OnFrame() override;

    Handle<SceneObject> screen;
};

}  // namespace herd
