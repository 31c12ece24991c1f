#pragma once

#include <string>

#include "platform/ui/ScreenElement.h"

namespace herd {

// Text centred in its rectangle; `fontSize` is the line height in pixels (scaled
// like the rest of the layout), the alpha of `color` its opacity.
class ScreenText : public ScreenElement {
public:
    static void DeclareFields(FieldList<ScreenText>& f) {
        DeclareElementFields(f);
        f.Add("text", &ScreenText::text).Add("color", &ScreenText::color).Add("fontSize", &ScreenText::fontSize).Size();
    }

    void SetText(std::string value) { text = std::move(value); }
    const std::string& Text() const { return text; }
    void SetColor(Color value) { color = value; }
    Color GetColor() const { return color; }
    void SetOpacity(float opacity) { color.a = opacity; }
    float Opacity() const { return color.a; }

    std::string text;
    Color color;
    float fontSize = 48.0f;
};

}  // namespace herd
