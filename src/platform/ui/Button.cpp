#include "platform/ui/Button.h"

namespace herd {

void Button::Click() {
    if (!interactable) return;
    // A copy: a listener may add listeners or destroy the button's object.
    std::vector<std::function<void()>> listeners = listeners_;
    for (auto& listener : listeners) listener();
}

}  // namespace herd
