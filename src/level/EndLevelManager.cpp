/*
 * Builds the end-of-level run and keeps the multiplier earned in it. OnPlayingEndLevel reaches
 * Init, which takes the crowd's size and starts SpawnObjects; that places a module and its sign
 * per frame, then the closing piece, and finally announces that the preparations are over.
 * SpawnModule and SpawnSign share signStartAmount, so a module's trigger and its sign carry the
 * same number. Module triggers later report back through SetTotalMultiplierEarned. The checks at
 * the top look for template parts the same way the spawning code does.
 */
#include "level/EndLevelManager.h"

#include <string>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/NumberFormat.h"
#include "core/SceneSystem.h"
#include "core/SingleInstance.h"
#include "level/EndGameModuleCollider.h"
#include "level/FinishLineCollider.h"
#include "platform/log/RunJournal.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/Scene.h"

namespace herd {

Handle<EndLevelManager> EndLevelManager::Instance;

namespace {

// Follows the same path as SpawnModule: the child at kModuleTriggerChild, then the first
// EndGameModuleCollider there. A template that fails here would still be placed, but its
// multiplier would not be set or not be reported. An empty name is left to the Required check.
void ExpectModuleTrigger(const EndLevelManager& manager, CheckReport& report) {
    const std::string& name = manager.endLevelObjectTemplate.name;
    if (name.empty()) return;
    SceneObject* module = report.BuiltTemplate(name);
    if (!module) return;
    SceneObject* holder = module->Child(EndLevelManager::kModuleTriggerChild);
    if (!holder) {
        report.Problem("template \"" + name + "\" has no child 2 (the module trigger, which records the multiplier)");
        return;
    }
    // As the run finds it: the first active one in that child's hierarchy.
    auto* trigger = holder->GetComponentInChildren<EndGameModuleCollider>();
    if (!trigger) {
        report.Problem("template \"" + name + "\": child 2 \"" + holder->Name() +
                       "\" has no active EndGameModuleCollider on it or below (the module trigger)");
        return;
    }
    const auto* volume = trigger->Object().GetComponent<Collider>();
    if (!volume || !volume->IsTrigger())
        report.Problem("template \"" + name + "\": the EndGameModuleCollider at \"" + trigger->Object().Name() +
                       "\" has no trigger collider on its object");
}

// Looks for the two parts SpawnSign uses. The label matters more: without it SpawnSign returns
// early and the amount does not advance, whereas a missing renderer only costs the colour.
void ExpectSignParts(const EndLevelManager& manager, CheckReport& report) {
    const std::string& name = manager.multiplierSingTemplate.name;
    if (name.empty()) return;
    SceneObject* sign = report.BuiltTemplate(name);
    if (!sign) return;
    if (!sign->GetComponentInChildren<TextLabel>())
        report.Problem("template \"" + name + "\" has no active TextLabel on its root or below (the sign stays blank)");
    if (!sign->GetComponentInChildren<MeshRenderer>())
        report.Problem("template \"" + name + "\" has no active MeshRenderer on its root or below (it takes the colour)");
}

// Inactive objects count too, so a finish line that is switched off in the scene still satisfies
// the check.
bool SceneHasFinishLine(const Scene& scene) {
    for (SceneObject* root : scene.Roots())
        if (root->GetComponentInChildren<FinishLineCollider>(true)) return true;
    return false;
}

}  // namespace

void EndLevelManager::DeclareFields(FieldList<EndLevelManager>& f) {
    f.Add("moduleHolder", &EndLevelManager::moduleHolder)
        .Add("signHolder", &EndLevelManager::signHolder)
        .Add("endLevelObjectTemplate", &EndLevelManager::endLevelObjectTemplate)
        .Required()
        .Expect(ExpectModuleTrigger)
        .Add("multiplierSingTemplate", &EndLevelManager::multiplierSingTemplate)
        .Required()
        .Expect(ExpectSignParts)
        .Add("endLevelEndTemplate", &EndLevelManager::endLevelEndTemplate)
        .Required()
        .Add("spawnStart", &EndLevelManager::spawnStart)
        .Expect([](const EndLevelManager& manager, CheckReport& report) {
            // A missing start is reported only when a whole scene is checked and it has a finish
            // line; elsewhere no run would begin, so the field may stay empty.
            if (!manager.spawnStart.Get() && report.ChecksWholeScene() &&
                report.SceneFact<bool>("finish line", [&] { return SceneHasFinishLine(report.GetScene()); }))
                report.Problem("not set (needed where the scene has a finish line: the run starts there)");
        })
        .Add("columnBetweenDistance", &EndLevelManager::columnBetweenDistance).Positive()
        .Add("rowBetweenDistanceSign", &EndLevelManager::rowBetweenDistanceSign)
        .Add("multiplierIncreaseAmount", &EndLevelManager::multiplierIncreaseAmount)
        .Add("totalMultiplierEarned", &EndLevelManager::totalMultiplierEarned)
        .Add("multiplierSignColorGradient", &EndLevelManager::multiplierSignColorGradient);
    f.Check([](const EndLevelManager&, CheckReport& report) {
        // Samples may leave the line out; a level the game plays may not.
        if (report.ChecksWholeScene() && !SceneHasFinishLine(report.GetScene()) &&
            IsLevelOfBuild(report.GetProject(), report.File()))
            report.Problem("the scene is a level of the build (project.json \"scenes\") but has no FinishLineCollider "
                           "(the FinishLine template): the run never begins and the level never ends");
    });
}

void EndLevelManager::OnCreated() {
    // A manager that is not accepted as the single instance stops here and journals nothing.
    if (!RegisterSingleInstance(*this, Instance)) return;
    JournalMultiplier();  // tools learn the initial value, which stands until a module is reached
}

void EndLevelManager::SetEvents(bool enable) {
    static constexpr EventBinding<EndLevelManager> kEvents[] = {
        {EventManager::OnPlayingEndLevel, &EndLevelManager::Init},
    };
    SetEventBindings(*this, kEvents, enable);
}

void EndLevelManager::SetTotalMultiplierEarned(float value) {
    // Stored before journalling, since JournalMultiplier reads the field. The new value replaces
    // the old one even when it is lower.
    totalMultiplierEarned = value;
    JournalMultiplier();
}

void EndLevelManager::JournalMultiplier() const {
    if (!RunJournal::Listened()) return;
    RunJournal::Write("multiplier", {{"value", totalMultiplierEarned}}, &GetScene(), this);
}

void EndLevelManager::Init() {
    GameManager* game = GameManager::instance.Get();
    Crowd* crowd = game ? game->PlayerCrowd() : nullptr;
    // The size is taken once, at the moment of the event. Persons lost while the run is still
    // being laid out do not shorten it, and without a crowd the count is 0 and no module is
    // placed.
    const int count = crowd ? crowd->CrowdSize() : 0;
    StartRoutine(SpawnObjects(count));
}

Routine EndLevelManager::SpawnObjects(int count) {
    glm::vec3 lastPos(0.0f);
    for (int i = 0; i < count; ++i) {
        // Read anew for each module, so the start object must stay still until the layout is done.
        // Without one the run begins at the world origin.
        const glm::vec3 start = spawnStart.Get() ? spawnStart->GetTransform().Position() : glm::vec3(0.0f);
        // With a start at z 50, a spacing of 1 and three persons, the modules stand at z 50, 51
        // and 52, and the closing piece half a spacing further at 52.5.
        const glm::vec3 pos = start + glm::vec3(0, 0, 1) * (columnBetweenDistance * static_cast<float>(i));
        if (i == count - 1) lastPos = pos;
        // The module must come before its sign: SpawnModule reads signStartAmount and SpawnSign
        // then raises it. Swapped, each trigger would carry the amount of the next sign.
        SpawnModule(pos);
        SpawnSign(pos, i, count);
        co_await EndOfFrame();
    }
    const glm::vec3 closing(0.0f, kClosingPieceHeight, lastPos.z + columnBetweenDistance * 0.5f);
    if (endLevelEndTemplate.IsSet()) GetScene().Instantiate(endLevelEndTemplate.name, closing);
    // Sent only after the closing piece is placed, so listeners find the complete run.
    EventManager::EndLevelPreparationsEndEvent();
}

void EndLevelManager::SpawnModule(const glm::vec3& pos) {
    if (!endLevelObjectTemplate.IsSet()) return;
    // The quaternion is the identity (w comes first), so modules stand unrotated whatever their
    // template says; signs keep the template's own rotation instead.
    SceneObject* module = GetScene().Instantiate(endLevelObjectTemplate.name, pos, glm::quat(1, 0, 0, 0),
                                                 moduleHolder.Get());
    SceneObject* holder = module ? module->Child(kModuleTriggerChild) : nullptr;
    if (auto* trigger = holder ? holder->GetComponentInChildren<EndGameModuleCollider>() : nullptr)
        trigger->multiplierAmount = signStartAmount;
}

void EndLevelManager::SpawnSign(const glm::vec3& pos, int i, int count) {
    if (!multiplierSingTemplate.IsSet()) return;
    // Offset along +x only; with a rowBetweenDistanceSign of 1 the sign stands 2.35 to the side of
    // its module.
    const glm::vec3 at = pos + glm::vec3(1, 0, 0) * (rowBetweenDistanceSign * kSignSpacing);
    SceneObject* sign = GetScene().InstantiateWithOwnRotation(multiplierSingTemplate.name, at, signHolder.Get());
    TextLabel* label = sign ? sign->GetComponentInChildren<TextLabel>() : nullptr;
    if (!label) return;  // a blank sign: the amount does not advance
    label->SetText("x" + FormatFixed(signStartAmount, 1));
    // The colour uses the position left by the previous sign. With five signs the positions are 0,
    // 0, 0.2, 0.4 and 0.6.
    if (auto* mesh = sign->GetComponentInChildren<MeshRenderer>())
        mesh->OwnMaterial().color = multiplierSignColorGradient.Evaluate(tGradient);
    // Raised once per labelled sign, so with the default step the signs read x1.0, x1.2, x1.4 and
    // so on.
    signStartAmount += multiplierIncreaseAmount;
    // Set after the colour: signs 0 and 1 share position 0, and the gradient's end is never reached.
    tGradient = static_cast<float>(i) / static_cast<float>(count);
}

}  // namespace herd
