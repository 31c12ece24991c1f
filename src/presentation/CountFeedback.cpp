/*
 * Watches the number on the player crowd's label by parsing its text each frame, and animates the
 * label when that number changes. Start saves the label's resting look and picks the flash colour.
 * The following frames compute size and colour from that saved look and the age of the change, and
 * the last one restores it exactly.
 */
#include "presentation/CountFeedback.h"

#include <charconv>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "crowd/CrowdController.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneChecks.h"
#include "platform/scene/SceneObject.h"

namespace herd {

namespace {

bool ReadCount(const std::string& text, int& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

float PopFactor(float t, float duration, float top) {
    if (duration <= 0.0f || t <= 0.0f || t >= duration) return 1.0f;
    // Half a sine wave: with top 1.4 and duration 0.3, t 0.05 gives 1.2 and t 0.15 gives the full
    // 1.4.
    return 1.0f + (top - 1.0f) * std::sin(glm::pi<float>() * t / duration);
}

void CountFeedback::DeclareFields(FieldList<CountFeedback>& f) {
    f.Add("gainColor", &CountFeedback::gainColor)
        .Add("lossColor", &CountFeedback::lossColor)
        .Add("popScale", &CountFeedback::popScale).Min(1)
        .Add("popDuration", &CountFeedback::popDuration).Positive();
    f.Check(expect::Self().Carries<TextLabel>("the count it animates"));
}

void CountFeedback::Start(TextLabel& label, bool gain) {
    // Saved only when settled: a change in the middle of a pop would otherwise take the enlarged
    // size and flash colour as the resting look.
    if (age < 0.0f) {
        baseSize = label.size;
        baseColor = label.GetColor();
    }
    flash = gain ? gainColor : lossColor;
    // The flash keeps the label's own opacity; the alpha of gainColor and lossColor has no effect.
    flash.a = baseColor.a;
    age = 0.0f;
}

void CountFeedback::OnFrame() {
    TextLabel* label = Object().GetComponent<TextLabel>();
    const auto* crowd = Object().GetComponentInParent<CrowdController>();
    if (!label || !crowd || crowd->crowdType != ECrowdType::Player) return;
    int count = 0;
    if (ReadCount(label->Text(), count)) {
        // The first number read is where the crowd starts, not a change.
        if (bKnown && count != shown) Start(*label, count > shown);
        // Text that does not parse leaves the last number standing, and the next readable one is
        // compared with it.
        shown = count;
        bKnown = true;
    }
    if (age < 0.0f) return;
    age += FrameDelta();
    if (age >= popDuration) {
        label->size = baseSize;
        label->SetColor(baseColor);
        age = -1.0f;
        return;
    }
    label->size = baseSize * PopFactor(age, popDuration, popScale);
    // The colour starts at the full flash and fades evenly, while the size rises and falls.
    label->SetColor(Mix(flash, baseColor, age / popDuration));
}

}  // namespace herd
