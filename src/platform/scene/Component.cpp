#include "platform/scene/Component.h"

#include "platform/runtime/Routine.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace herd {

Component::Component() : token_(std::make_shared<LifeToken>()) {}

Component::~Component() { token_->alive = false; }

Transform& Component::GetTransform() const { return object_->GetTransform(); }
Scene& Component::GetScene() const { return object_->GetScene(); }
Runtime* Component::GetRuntime() const { return object_->GetScene().GetRuntime(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (IsAlive() && created_) OnEnabledChanged();
}

std::string Component::TypeName() const {
    const ComponentRegistry* registry = object_ ? object_->GetScene().Registry() : nullptr;
    const ComponentType* type = registry ? registry->FindByType(typeid(*this)) : nullptr;
    return type ? type->name : std::string("Component");
}

void Component::StartRoutine(Routine routine) {
    Runtime* runtime = GetRuntime();
    if (!runtime || !IsAlive() || !object_->ActiveInHierarchy()) return;  // the routine is dropped
    runtime->Routines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    if (Runtime* runtime = GetRuntime(); runtime && routineCount_ > 0) runtime->Routines().StopAll(*this);
}

float Component::FrameDelta() const {
    Runtime* runtime = GetRuntime();
    return runtime ? runtime->GetTime().DeltaTime() : 0.0f;
}

}  // namespace herd
