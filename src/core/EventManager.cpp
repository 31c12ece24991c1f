/*
 * Implements broadcast events as immutable handler lists behind an atomic pointer. Subscribe and
 * Unsubscribe copy the current list, change the copy and swap it in, starting over if another
 * change got there first. Raise walks the list it loaded, so handlers may subscribe or unsubscribe
 * while it runs.
 */
#include "core/EventManager.h"

#include "platform/log/RunJournal.h"

namespace herd {

GameEvent EventManager::OnSceneStart{"OnSceneStart"};
GameEvent EventManager::OnGameStart{"OnGameStart"};
GameEvent EventManager::OnWin{"OnWin"};
GameEvent EventManager::OnLose{"OnLose"};
GameEvent EventManager::OnSceneEnd{"OnSceneEnd"};
GameEvent EventManager::OnPlayingEndLevel{"OnPlayingEndLevel"};
GameEvent EventManager::OnEndLevelPreperationsEnd{"OnEndLevelPreperationsEnd"};

void GameEvent::Subscribe(const EventHandler& handler) {
    std::shared_ptr<const List> current = handlers_.load();
    std::shared_ptr<const List> next;
    // A failed exchange reloads current, so the next round copies the newest list and no
    // concurrent change is lost.
    do {
        auto list = current ? std::make_shared<List>(*current) : std::make_shared<List>();
        list->push_back(handler);
        next = std::move(list);
    } while (!handlers_.compare_exchange_weak(current, next));
}

// Searches from the back, so a handler subscribed twice loses its later entry and keeps its
// earlier place in the call order.
void GameEvent::Unsubscribe(const EventHandler& handler) {
    std::shared_ptr<const List> current = handlers_.load();
    for (;;) {
        if (!current) return;
        auto last = std::find_if(current->rbegin(), current->rend(),
                                 [&](const EventHandler& h) { return h.SameAs(handler); });
        if (last == current->rend()) return;
        std::shared_ptr<const List> next;
        // Removing the sole handler leaves next null, which is how Raise and Count know an empty
        // list.
        if (current->size() > 1) {
            auto list = std::make_shared<List>(*current);
            // Turns the reverse iterator into a forward index: with three handlers and the match
            // at index 1, the distance to rend is 2, less 1 gives 1.
            list->erase(list->begin() + (std::distance(last, current->rend()) - 1));
            next = std::move(list);
        }
        if (handlers_.compare_exchange_weak(current, next)) return;
    }
}

void GameEvent::Raise() {
    if (RunJournal::Listened()) RunJournal::Write("event", {{"name", name_}});
    // A handler unsubscribed during the raise is still called while its component lives; one
    // subscribed during it waits for the next raise.
    const std::shared_ptr<const List> snapshot = handlers_.load();
    if (!snapshot) return;
    for (const EventHandler& h : *snapshot)
        if (Component* c = h.target.Get()) (c->*h.operation)();
}

std::size_t GameEvent::Count() const {
    auto list = handlers_.load();
    return list ? list->size() : 0;
}

const std::vector<GameEvent*>& EventManager::All() {
    static const std::vector<GameEvent*> all{&OnSceneStart, &OnGameStart, &OnWin, &OnLose,
                                             &OnSceneEnd, &OnPlayingEndLevel, &OnEndLevelPreperationsEnd};
    return all;
}

}  // namespace herd
