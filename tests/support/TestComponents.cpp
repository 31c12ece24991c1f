/*
 * Test components that make scene behaviour visible: Recorder appends its hooks to one log shared
 * by the whole process, and StartButtonListener turns a button click into the game's start event.
 * Scene data can name either type only after RegisterTestComponents has run on the registry.
 */
#include "support/TestComponents.h"

#include "core/EventManager.h"
#include "platform/ui/Button.h"

#include "platform/scene/Scene.h"

namespace herd::test {

std::vector<std::string>& HookLog() {
    // Lives until the process ends, so entries of an earlier test remain until somebody clears
    // them.
    static std::vector<std::string> log;
    return log;
}

void Recorder::DeclareFields(FieldList<Recorder>& f) {
    // seenOnCreation is not declared here, since OnCreated fills it.
    f.Add("label", &Recorder::label)
        .Add("number", &Recorder::number)
        .Add("amount", &Recorder::amount)
        .Add("flag", &Recorder::flag)
        .Add("offset", &Recorder::offset)
        .Add("tint", &Recorder::tint)
        .Add("mask", &Recorder::mask)
        .Add("target", &Recorder::target)
        .Add("peer", &Recorder::peer)
        .Add("targets", &Recorder::targets)
        .Add("spawn", &Recorder::spawn);
}

void Recorder::OnCreated() {
    Note("Created");
    for (SceneObject* root : GetScene().Roots())
        root->VisitSubtree(true, [&](const SceneObject& o) {
            seenOnCreation.push_back(o.Name());
            return true;
        });
}

void StartButtonListener::OnCreated() {
    // On an object without a Button this does nothing.
    if (Button* button = Object().GetComponent<Button>()) button->AddListener(*this, [] { EventManager::GameStartEvent(); });
}

void RegisterTestComponents(ComponentRegistry& registry) {
    registry.Register<Recorder>("Recorder");
    registry.Register<StartButtonListener>("StartButtonListener");
}

}  // namespace herd::test
