/*
 * Gives components their access to the scene, routines and time, all reached through the object
 * they are attached to. Apart from the type name, these lookups need that attachment. A scene
 * without a host starts no routines and reports a delta of 0.
 */
#include "platform/scene/Component.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"

namespace herd {

Component::Component() : token_(std::make_shared<LifeToken>()) {}

// Handles share the token, so those that outlive the component can still see that it is gone.
Component::~Component() { token_->alive = false; }

Transform& Component::GetTransform() const { return object_->GetTransform(); }
Scene& Component::GetScene() const { return object_->GetScene(); }
Runtime* Component::GetRuntime() const { return object_->GetScene().GetRuntime(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before creation the flag is only stored, without a notification.
    if (IsAlive() && created_) OnEnabledChanged();
}

std::string Component::TypeName() const {
    // Works on an unattached component too, giving "Component".
    const ComponentRegistry* registry = object_ ? object_->GetScene().Registry() : nullptr;
    const ComponentType* type = registry ? registry->FindByType(typeid(*this)) : nullptr;
    return type ? type->name : std::string("Component");
}

namespace {
RoutineScheduler* RoutinesOf(const Scene& scene) { return scene.Host() ? scene.Host()->routines : nullptr; }
}  // namespace

void Component::StartRoutine(Routine routine) {
    RoutineScheduler* routines = RoutinesOf(GetScene());
    if (!routines || !IsAlive() || !object_->ActiveInHierarchy()) return;  // the routine is dropped
    routines->Start(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    // The count spares a component without routines the scheduler call.
    if (RoutineScheduler* routines = RoutinesOf(GetScene()); routines && routineCount_ > 0) routines->StopAll(*this);
}

float Component::FrameDelta() const {
    const SceneHost* host = GetScene().Host();
    return host && host->time ? host->time->DeltaTime() : 0.0f;
}

}  // namespace herd
