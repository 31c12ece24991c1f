#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace herd {

// The registration every single-instance manager runs first on creation: a live
// instance already in the slot wins and this component's whole object is
// destroyed (false: the caller skips the rest of its creation). A slot whose
// component died counts as empty and is simply overwritten.
template <class T>
bool RegisterSingleInstance(T& self, Handle<T>& slot) {
    if (T* current = slot.Get(); current && current != &self) {
        self.Object().Destroy();
        return false;
    }
    slot = HandleOf(self);
    return true;
}

}  // namespace herd
