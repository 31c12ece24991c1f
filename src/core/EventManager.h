#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/Portability.h"
#include "platform/scene/Component.h"

namespace herd {

// A subscribed operation: a component and one of its parameterless member
// functions. Two handlers are equal when both are the same.
struct EventHandler {
    Handle<Component> target;
    void (Component::*operation)() = nullptr;

    bool SameAs(const EventHandler& other) const {
        return target == other.target && operation == other.operation;
    }
};

// One broadcast event: an immutable handler list swapped by compare-and-swap.
// An empty list is held as null.
class GameEvent {
public:
    using List = std::vector<EventHandler>;

    explicit constexpr GameEvent(const char* name) : name_(name) {}
    GameEvent(const GameEvent&) = delete;
    GameEvent& operator=(const GameEvent&) = delete;

    template <class T>
        requires std::is_base_of_v<Component, T>
    void Subscribe(T* component, void (T::*operation)()) {
        Subscribe(Make(component, operation));
    }
    template <class T>
        requires std::is_base_of_v<Component, T>
    void Unsubscribe(T* component, void (T::*operation)()) {
        Unsubscribe(Make(component, operation));
    }
    void Subscribe(const EventHandler& handler);
    // Removes the last occurrence; a handler that does not occur changes nothing.
    void Unsubscribe(const EventHandler& handler);
    // Journals the raise (kind "event"), then calls every handler of the list held
    // now, in order. Handlers whose component was destroyed during the raise are skipped.
    void Raise();

    std::shared_ptr<const List> Snapshot() const { return handlers_.load(); }
    std::size_t Count() const;
    const char* Name() const { return name_; }
    // Drops every handler (tests that must start from a clean process state).
    void Clear() { handlers_.store(nullptr); }

private:
    template <class T>
    static EventHandler Make(T* component, void (T::*operation)()) {
        return EventHandler{HandleOf(component), static_cast<void (Component::*)()>(operation)};
    }

    const char* name_;
    AtomicSharedPtr<const List> handlers_;
};

// The game's seven broadcast events. They live for the whole process, across
// scene loads; every subscriber removes its handlers when it is deactivated.
class EventManager {
public:
    EventManager() = delete;

    static GameEvent OnSceneStart;
    static GameEvent OnGameStart;
    static GameEvent OnWin;
    static GameEvent OnLose;
    static GameEvent OnSceneEnd;
    static GameEvent OnPlayingEndLevel;
    static GameEvent OnEndLevelPreperationsEnd;

    static void SceneStartEvent() { OnSceneStart.Raise(); }
    static void GameStartEvent() { OnGameStart.Raise(); }
    static void WinEvent() { OnWin.Raise(); }
    static void LoseEvent() { OnLose.Raise(); }
    static void SceneEndEvent() { OnSceneEnd.Raise(); }
    static void PlayingEndLevelEvent() { OnPlayingEndLevel.Raise(); }
    static void EndLevelPreparationsEndEvent() { OnEndLevelPreperationsEnd.Raise(); }

    static const std::vector<GameEvent*>& All();
};

// One line of a component's event table: an event and the operation it calls.
template <class T>
struct EventBinding {
    GameEvent& event;
    void (T::*operation)();
};

// Subscribes (enable) or unsubscribes every binding of the table, in its order.
// One table walked both ways: a component cannot remove less than it added.
template <class T, std::size_t N>
void SetEventBindings(T& component, const EventBinding<T> (&table)[N], bool enable) {
    for (const EventBinding<T>& binding : table) {
        if (enable)
            binding.event.Subscribe(&component, binding.operation);
        else
            binding.event.Unsubscribe(&component, binding.operation);
    }
}

}  // namespace herd
