#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

// Text in the world, centred on its object (or, with alignLeft, starting at it and
// running right, so a number that shrinks keeps its left edge beside what stands
// to its left): `size` is the height of a line in metres, the alpha of `color` its opacity. With faceCamera it turns to face the
// camera; otherwise it lies in the object's x/y plane, read from its -z side.
class TextLabel : public Component {
public:
    static void DeclareFields(FieldList<TextLabel>& f) {
        f.Add("text", &TextLabel::text)
            .Add("color", &TextLabel::color)
            .Add("size", &TextLabel::size).Size()
            .Add("faceCamera", &TextLabel::faceCamera)
            .Add("alignLeft", &TextLabel::alignLeft);
    }

    void SetText(std::string value) { text = std::move(value); }
    const std::string& Text() const { return text; }
    void SetColor(Color value) { color = value; }
    Color GetColor() const { return color; }
    void SetOpacity(float opacity) { color.a = opacity; }
    float Opacity() const { return color.a; }

    std::string text;
    Color color;
    float size = 1.0f;
    bool faceCamera = true;
    bool alignLeft = false;
    // Set at run time by layout that keeps labels apart (0 hides it this frame);
    // multiplies the drawn opacity and leaves `color` to the code that owns it.
    float layoutFade = 1.0f;
};

}  // namespace herd
