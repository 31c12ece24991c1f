#pragma once

#include "platform/ui/ScreenElement.h"

namespace herd {

// A filled rectangle on the screen in `color` (alpha = opacity).
class UIImage : public ScreenElement {
public:
    static void DeclareFields(FieldList<UIImage>& f) {
        DeclareElementFields(f);
        f.Add("color", &UIImage::color);
    }

    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }

    Color color;
};

}  // namespace herd
