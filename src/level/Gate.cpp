/*
 * Prepares a gate at scene start and reveals it when the crowd gets close. SceneStart finds the
 * label, sign holder, panel and particle system, colours the gate by operation, hands it to its
 * trigger and leaves sign, panel and label transparent while a routine watches the crowd's
 * distance; a second routine then fades them in and plays the particles. The trigger lowers
 * numGateInteraction during play and calls UpdateInfoText for the new number. The free functions
 * map an operation to its colour entry, sign child and readable text, and the field declarations
 * check the scene with the same mappings.
 */
#include "level/Gate.h"

#include <algorithm>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "level/GateCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneChecks.h"

namespace herd {

namespace {

// Seconds the fade takes. At zero, LerpAlpha's loop would not run once and sign, panel and label
// would stay transparent.
constexpr float kFadeDuration = 1.0f;

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

// Gates that grow the crowd share entry 0, gates that shrink it entry 1. The -1 must be tested
// before it is cast to an unsigned index, as ApplyColors does.
int GateColorIndex(EGateType type) {
    switch (type) {
        case EGateType::Add:
        case EGateType::Multiply: return 0;
        case EGateType::Subtract:
        case EGateType::Divide: return 1;
        default: return -1;
    }
}

// The result is a child position under gateOperationInfoParent, so the order of the sign objects
// in the scene has to match these constants.
int GateSignIndex(EGateType type) {
    switch (type) {
        case EGateType::Add: return Gate::kAddSign;
        case EGateType::Multiply: return Gate::kMultiplySign;
        case EGateType::Subtract: return Gate::kSubtractSign;
        case EGateType::Divide: return Gate::kDivideSign;
        default: return -1;
    }
}

bool IsGateOperation(EGateType type) { return GateSignIndex(type) >= 0; }

// Multiply and divide read one higher than their fields: numMultiplier 3 adds three copies beside
// the person who entered, so the gate reads x4, and divideAfterCnt 3 lets three entries pass and
// takes the fourth, so it reads ÷4.
std::string GateReading(const Gate& gate) {
    switch (gate.GateType()) {
        case EGateType::Add: return "+" + std::to_string(gate.NumGateInteraction());
        case EGateType::Subtract: return "-" + std::to_string(gate.NumGateInteraction());
        case EGateType::Multiply: return "x" + std::to_string(gate.NumMultiplier() + 1);
        case EGateType::Divide: return "\u00f7" + std::to_string(gate.DivideAfterCnt() + 1);
        default: return "";
    }
}

void Gate::DeclareFields(FieldList<Gate>& f) {
    auto operation = [](const Gate& g) { return IsGateOperation(g.gateType); };
    f.Add("gateType", &Gate::gateType)
        .Add("gateOperationInfoParent", &Gate::gateOperationInfoParent)
        .RequiredWhen(operation, "to show the sign of the gate's operation")
        .Expect([](const Gate& g, CheckReport& report) {
            const int sign = GateSignIndex(g.gateType);
            SceneObject* holder = g.gateOperationInfoParent.Get();
            if (!holder || sign < 0) return;
            SceneObject* child = holder->Child(sign);
            if (!child || !child->GetComponent<SpriteRenderer>())
                report.Problem("\"" + holder->Path() + "\" has no sign with a SpriteRenderer at child " +
                               std::to_string(sign) + " (0 Multiply, 1 Divide, 2 Subtract, 3 Add)");
        })
        .Add("numGateInteraction", &Gate::numGateInteraction)
        .Add("numMultiplier", &Gate::numMultiplier).Range(1, 10)
        .Add("divideAfterCnt", &Gate::divideAfterCnt).Range(1, 10)
        .Add("colors", &Gate::colors)
        .Expect([](const Gate& g, CheckReport& report) {
            const int entry = GateColorIndex(g.gateType);
            const std::size_t needed = static_cast<std::size_t>(entry + 1);
            if (entry < 0) return;
            if (g.colors.gateColors.size() < needed || g.colors.particleColors.size() < needed)
                report.Problem("a gate of this operation takes entry " + std::to_string(entry) +
                               " of gateColors and particleColors (0 add and multiply, 1 subtract and divide)");
        })
        .Add("minTextVisibilityDistance", &Gate::minTextVisibilityDistance)
        .Add("bIsGateScaled", &Gate::bIsGateScaled)
        .Add("leftPillar", &Gate::leftPillar)
        .RequiredWhen([](const Gate& g) { return g.bIsGateScaled; }, "while bIsGateScaled is set")
        .Add("rightPillar", &Gate::rightPillar)
        .RequiredWhen([](const Gate& g) { return g.bIsGateScaled; }, "while bIsGateScaled is set")
        .Add("gateInfo", &Gate::gateInfo)
        .Add("signInfo", &Gate::signInfo)
        .Add("gateInfoXOffset", &Gate::gateInfoXOffset)
        .Add("signInfoXOffset", &Gate::signInfoXOffset);
    f.Check([](const Gate& g, CheckReport& report) {
        // The collider's parent is what hides when the gate is used up: the gate itself.
        bool found = false;
        for (int i = 0; i < g.Object().ChildCount() && !found; ++i)
            found = g.Object().Child(i)->GetComponent<GateCollider>() != nullptr;
        if (!found) report.Problem("no direct child carries a GateCollider (the trigger the crowd runs through)");
        if (!g.gateInfo.Get() && IsGateOperation(g.gateType) && !g.Object().GetComponentInChildren<TextLabel>(true))
            report.Problem("gateInfo is not set and no TextLabel is on the gate or below (the gate's number)");
        // SceneStart falls back to child 3, which exists only from four children up.
        if (!g.signInfo.Get() && g.Object().ChildCount() < 4)
            report.Problem("signInfo is not set and the gate has no child 3 to take instead");
    });
}

void Gate::SetEvents(bool enable) {
    static constexpr EventBinding<Gate> kEvents[] = {
        {EventManager::OnSceneStart, &Gate::SceneStart},
    };
    SetEventBindings(*this, kEvents, enable);
}

ParticleSystem* Gate::Particle() const { return particle.Get(); }
SpriteRenderer* Gate::GateSpriteRenderer() const { return gateSpriteRenderer.Get(); }

void Gate::SceneStart() {
    SceneObject& self = Object();
    if (!gateInfo.Get()) gateInfo = HandleOf(self.GetComponentInChildren<TextLabel>());
    if (!signInfo.Get()) signInfo = HandleOf(self.Child(3));
    if (SceneObject* holder = signInfo.Get())
        for (int i = 0; i < holder->ChildCount(); ++i) holder->Child(i)->SetActive(false);
    // Looked up after the signs are hidden, so a sign is never taken for the panel.
    gateSpriteRenderer = HandleOf(self.GetComponentInChildren<SpriteRenderer>());
    particle = HandleOf(self.GetComponentInChildren<ParticleSystem>());
    // Has to come before InitializeInfoTextObjects: SetColor replaces the alpha too, so colouring
    // afterwards could make the panel visible ahead of the fade.
    ApplyColors();
    if (GateCollider* trigger = self.GetComponentInChildren<GateCollider>()) trigger->Init(*this);
    if (IsGateOperation(gateType)) InitializeInfoTextObjects(std::to_string(numGateInteraction), GateSignIndex(gateType));
    // Replaces the interaction count that InitializeInfoTextObjects has just written where the
    // operation shows another number: a multiply gate with numMultiplier 3 goes from 30 to 4.
    UpdateInfoText();
    if (bIsGateScaled) ArrangeGateUIPositons();
}

void Gate::ApplyColors() {
    ParticleSystem* system = particle.Get();
    const int entry = GateColorIndex(gateType);
    if (!system || entry < 0) return;
    // Lists shorter than the entry (refused by validate) leave that colour as the scene has it.
    const auto at = static_cast<std::size_t>(entry);
    if (at < colors.particleColors.size()) system->SetStartColor(colors.particleColors[at]);
    if (SpriteRenderer* panel = gateSpriteRenderer.Get(); panel && at < colors.gateColors.size())
        panel->SetColor(colors.gateColors[at]);
}

// Add and subtract gates show the entries left, so their label falls as the trigger counts down;
// multiply and divide gates show a figure that entries don't change.
void Gate::UpdateInfoText() {
    if (!gateInfo.Get()) return;
    switch (gateType) {
        case EGateType::Add:
        case EGateType::Subtract: SetInfoText(std::to_string(numGateInteraction)); break;
        case EGateType::Multiply: SetInfoText(std::to_string(numMultiplier + 1)); break;
        case EGateType::Divide: SetInfoText(std::to_string(divideAfterCnt + 1)); break;
        default: break;
    }
}

void Gate::SetInfoText(const std::string& text) {
    if (TextLabel* label = gateInfo.Get()) label->SetText(text);
}

void Gate::InitializeInfoTextObjects(const std::string& text, int index) {
    SceneObject* holder = gateOperationInfoParent.Get();
    SceneObject* signObject = holder ? holder->Child(index) : nullptr;
    SpriteRenderer* sign = signObject ? signObject->GetComponent<SpriteRenderer>() : nullptr;
    if (sign) {
        // The alpha is cleared before the sign is activated, so the sign does not show at full
        // strength first.
        sign->SetColor(WithAlpha(sign->GetColor(), 0.0f));
        signObject->SetActive(true);
    }
    if (SpriteRenderer* panel = gateSpriteRenderer.Get()) panel->SetColor(WithAlpha(panel->GetColor(), 0.0f));
    if (TextLabel* label = gateInfo.Get()) {
        label->SetText(text);
        label->SetOpacity(0.0f);
    }
    // A missing sign gives an empty handle, and the routine still runs so that panel and label
    // fade in without it.
    StartRoutine(CO_ActivateTextsByDistance(HandleOf(sign)));
}

// Centres label and sign between the pillars, in x only: pillars at -2 and 4 give a middle of 1,
// and an offset of 0.5 puts the label at 1.5. If one of the four objects is missing, neither is
// moved.
void Gate::ArrangeGateUIPositons() {
    SceneObject* left = leftPillar.Get();
    SceneObject* right = rightPillar.Get();
    TextLabel* label = gateInfo.Get();
    SceneObject* sign = signInfo.Get();
    if (!left || !right || !label || !sign) return;
    const float mid = (right->GetTransform().Position().x + left->GetTransform().Position().x) * 0.5f;
    const glm::vec3 labelAt = label->GetTransform().Position();
    label->GetTransform().SetPosition({mid + gateInfoXOffset, labelAt.y, labelAt.z});
    const glm::vec3 signAt = sign->GetTransform().Position();
    sign->GetTransform().SetPosition({mid + signInfoXOffset, signAt.y, signAt.z});
}

// Polls once a frame and ends as soon as it has started the fade, so one call fades the gate in
// once.
Routine Gate::CO_ActivateTextsByDistance(Handle<SpriteRenderer> operationSprite) {
    Handle<SceneObject> crowd;
    for (;;) {
        // Without a game state or a player crowd the gate waits hidden.
        if (!crowd.Get())
            if (GameManager* state = GameManager::instance.Get())
                if (Crowd* player = state->PlayerCrowd()) crowd = HandleOf(player->Object());
        if (SceneObject* c = crowd.Get()) {
            // Distance along z only, gate minus crowd. With the default of 10 and a gate at z 50,
            // a crowd at 39 gives 11 and waits, while one at 41 gives 9 and starts the fade. A
            // crowd already past the gate gives a negative number and starts it too.
            const float d = GetTransform().Position().z - c->GetTransform().Position().z;
            if (d < minTextVisibilityDistance) {
                StartRoutine(LerpAlpha(operationSprite));
                co_return;
            }
        }
        co_await EndOfFrame();
    }
}

Routine Gate::LerpAlpha(Handle<SpriteRenderer> operationSprite) {
    float t = 0.0f;
    // The colours are taken once at the start, so a colour set on sign or panel during the fade is
    // overwritten on the next frame.
    const Color signColor = operationSprite.Get() ? operationSprite->GetColor() : Color{};
    const Color panelColor = gateSpriteRenderer.Get() ? gateSpriteRenderer->GetColor() : Color{};
    while (t < kFadeDuration) {
        t += FrameDelta();
        // The clamp makes the last step land on full opacity: frames of 0.4 seconds give 0.4, 0.8
        // and then 1.0 instead of 1.2.
        const float a = std::clamp(t / kFadeDuration, 0.0f, 1.0f);
        if (SpriteRenderer* sign = operationSprite.Get()) sign->SetColor(WithAlpha(signColor, a));
        if (SpriteRenderer* panel = gateSpriteRenderer.Get()) panel->SetColor(WithAlpha(panelColor, a));
        if (TextLabel* label = gateInfo.Get()) label->SetOpacity(a);
        co_await EndOfFrame();
    }
    if (ParticleSystem* system = particle.Get()) system->Play();
}

}  // namespace herd
