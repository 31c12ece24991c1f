#pragma once

#include <string>
#include <vector>

#include "platform/scene/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace herd::test {

// Every hook of every Recorder, as "label:Hook", in call order.
std::vector<std::string>& HookLog();

// Writes each hook it gets into HookLog().
class Recorder : public Component {
public:
    static void DeclareFields(FieldList<Recorder>& f);

    void OnCreated() override;
    void OnActivated() override { Note("Activated"); }
    void OnDeactivated() override { Note("Deactivated"); }
    void OnDestroyed() override { Note("Destroyed"); }
    void OnFirstFrame() override { Note("FirstFrame"); }
    void OnFrame() override { Note("Frame"); }
    void OnAfterFrame() override { Note("AfterFrame"); }
    void OnPhysicsStep() override { Note("PhysicsStep"); }

    void Note(const std::string& what) { HookLog().push_back(label + ":" + what); }

    std::string label;
    int number = 0;
    float amount = 0.0f;
    bool flag = false;
    glm::vec3 offset{0.0f};
    Color tint;
    LayerMask mask;
    Handle<SceneObject> target;
    Handle<Recorder> peer;
    std::vector<Handle<SceneObject>> targets;
    TemplateRef spawn;
    // Names of the objects of the scene the component saw on creation.
    std::vector<std::string> seenOnCreation;
};

// Makes the Button on its object raise the game's start when clicked, as the
// pre-game screen's start button does (a stand-in for the screens in tests).
class StartButtonListener : public Component {
public:
    void OnCreated() override;
};

void RegisterTestComponents(ComponentRegistry& registry);

}  // namespace herd::test
