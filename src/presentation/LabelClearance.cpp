#include "presentation/LabelClearance.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "level/Gate.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"
#include "platform/render/TextMetrics.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Time.h"
#include "platform/ui/ScreenElement.h"

namespace herd {

// One thing a gate shows on the screen, with what fades together with it (a number
// and its sign are read as one).
struct GatePart {
    ScreenRect rect;
    TextLabel* number;
    std::vector<SpriteRenderer*> signs;
};

namespace {

constexpr float kStep = 0.2f;   // metres tried between lifts
constexpr float kMargin = 4.0f; // pixels kept between the count and a gate's parts


bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x + kMargin && b.min.x < a.max.x + kMargin && a.min.y < b.max.y + kMargin &&
           b.min.y < a.max.y + kMargin;
}

ScreenRect SpriteScreenRect(const SpriteRenderer& sprite, const Camera& camera, glm::vec2 screen) {
    const glm::mat4 model = sprite.GetTransform().LocalToWorld();
    ScreenRect rect{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (glm::vec2 corner : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f), glm::vec2(-0.5f, 0.5f), glm::vec2(0.5f, 0.5f)}) {
        const glm::vec3 world(model * glm::vec4(corner * sprite.size, 0.0f, 1.0f));
        const glm::vec2 p(camera.WorldToScreenPoint(world, screen));
        rect.min = glm::min(rect.min, p);
        rect.max = glm::max(rect.max, p);
    }
    return rect;
}

// What a gate shows of its operation: the number and the sign beside it, while seen.
void AddGateParts(Gate& gate, const Camera& camera, glm::vec2 screen, std::vector<GatePart>& out) {
    TextLabel* number = gate.gateInfo.Get();
    if (!number || !number->Object().ActiveInHierarchy() || number->Opacity() <= 0.0f || number->text.empty()) return;
    if (camera.WorldToScreenPoint(number->GetTransform().Position(), screen).z <= 0.0f) return;
    GatePart part{LabelScreenRect(*number, number->GetTransform().Position(), camera, screen), number, {}};
    if (SceneObject* signs = gate.signInfo.Get())
        for (int i = 0; i < signs->ChildCount(); ++i)
            if (SceneObject* sign = signs->Child(i); sign && sign->ActiveInHierarchy())
                if (auto* sprite = sign->GetComponent<SpriteRenderer>()) part.signs.push_back(sprite);
    out.push_back(part);
    for (SpriteRenderer* sprite : part.signs)
        out.push_back({SpriteScreenRect(*sprite, camera, screen), number, {sprite}});
}

}  // namespace

ScreenRect LabelScreenRect(const TextLabel& label, glm::vec3 at, const Camera& camera, glm::vec2 screen) {
    const glm::vec3 p = camera.WorldToScreenPoint(at, screen);
    const float depth = std::max(p.z, 0.01f);
    const float pixelsPerMetre = screen.y / (2.0f * std::tan(glm::radians(camera.fieldOfView) * 0.5f) * depth);
    const float height = label.size * pixelsPerMetre;
    const float width = TextMetrics::Default().Width(label.text) * height;
    const float left = label.alignLeft ? p.x : p.x - 0.5f * width;
    return {{left, p.y - 0.5f * height}, {left + width, p.y + 0.5f * height}};
}

void LabelClearance::DeclareFields(FieldList<LabelClearance>& f) {
    f.Add("maxLift", &LabelClearance::maxLift).Min(0).Add("liftSpeed", &LabelClearance::liftSpeed).Positive();
}

ScreenRect LabelClearance::RectAt(float at, const Camera& camera, glm::vec2 screen) const {
    const TextLabel* label = Object().GetComponent<TextLabel>();
    return LabelScreenRect(*label, GetTransform().Position() + glm::vec3(0.0f, at - lift, 0.0f), camera, screen);
}

void LabelClearance::OnAfterFrame() {
    const TextLabel* label = Object().GetComponent<TextLabel>();
    Camera* camera = Camera::Main(GetScene());
    Runtime* runtime = GetRuntime();
    if (!label || !camera || !runtime) return;
    if (!bFoundGates) {
        // Gates are placed with the scene and never made during play.
        for (Gate* gate : GetScene().FindAllListed<Gate>()) gates.push_back(HandleOf(gate));
        baseY = GetTransform().LocalPosition().y;
        bFoundGates = true;
    }
    const glm::vec2 screen = runtime->ScreenSize();
    std::vector<GatePart> parts;
    for (const Handle<Gate>& gate : gates)
        if (Gate* g = gate.Get()) AddGateParts(*g, *camera, screen, parts);
    auto clearAt = [&](float at) {
        const ScreenRect own = RectAt(at, *camera, screen);
        return std::none_of(parts.begin(), parts.end(), [&](const GatePart& p) { return Overlap(own, p.rect); });
    };
    float target = 0.0f;
    while (target <= maxLift && !clearAt(target)) target += kStep;
    // Up at once, so the count never covers a number for a frame; down gently. Where no
    // lift clears it (the crowd right under a gate), it stays and the gate's number and
    // sign give way for the moment instead.
    if (target > maxLift) target = lift;
    lift = target > lift ? target : std::max(target, lift - liftSpeed * FrameDelta());
    glm::vec3 local = GetTransform().LocalPosition();
    local.y = baseY + lift;
    GetTransform().SetLocalPosition(local);
    FadeWhatItCovers(parts, RectAt(lift, *camera, screen));
}

void LabelClearance::FadeWhatItCovers(const std::vector<GatePart>& parts, const ScreenRect& own) {
    for (const Handle<TextLabel>& faded : fadedNumbers)
        if (TextLabel* number = faded.Get()) number->layoutFade = 1.0f;
    for (const Handle<SpriteRenderer>& faded : fadedSigns)
        if (SpriteRenderer* sign = faded.Get()) sign->layoutFade = 1.0f;
    fadedNumbers.clear();
    fadedSigns.clear();
    for (const GatePart& part : parts) {
        if (!Overlap(own, part.rect)) continue;
        // The number and every sign of its gate.
        for (const GatePart& same : parts) {
            if (same.number != part.number) continue;
            same.number->layoutFade = 0.0f;
            fadedNumbers.push_back(HandleOf(same.number));
            for (SpriteRenderer* sign : same.signs) {
                sign->layoutFade = 0.0f;
                fadedSigns.push_back(HandleOf(sign));
            }
        }
    }
}

}  // namespace herd
