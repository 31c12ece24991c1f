/*
 * Each frame, enables the object's image if the watched screen is active in the hierarchy and
 * disables it otherwise, also when that screen is gone.
 */
#include "presentation/ScreenShade.h"

#include "platform/scene/SceneChecks.h"
#include "platform/ui/UIImage.h"

namespace herd {

void ScreenShade::DeclareFields(FieldList<ScreenShade>& f) {
    f.Add("screen", &ScreenShade::screen).Required();
    f.Check(expect::Self().Carries<UIImage>("the shade it shows"));
}

void ScreenShade::OnFrame() {
    SceneObject* shown = screen.Get();
    if (auto* image = Object().GetComponent<UIImage>()) image->SetEnabled(shown && shown->ActiveInHierarchy());
}

}  // namespace herd
