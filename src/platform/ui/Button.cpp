#include "platform/ui/Button.h"

namespace herd {

void Button::AddListener(Component& owner, std::function<void()> listener) {
    listeners_.push_back({HandleOf(owner), std::move(listener)});
}

void Button::Click() {
    if (!interactable) return;
    // Copies: an action or a listener may add listeners or destroy the button's object.
    const std::vector<ButtonAction> actions = onClick;
    const std::vector<Listener> listeners = listeners_;
    for (const ButtonAction& action : actions) action.Run();
    for (const Listener& listener : listeners)
        if (listener.owner.IsAlive()) listener.call();
}

}  // namespace herd
