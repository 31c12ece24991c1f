/*
 * Keeps one process-wide list of hit listeners, each paired with a handle to its owner, and calls
 * those with a live owner on a raise. An owner has one entry at most, because listening again
 * replaces the earlier one.
 */
#include "core/CrowdHit.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"

namespace herd {

namespace {

struct Entry {
    Handle<Component> owner;
    CrowdHit::Listener listener;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

void CrowdHit::Listen(Component& owner, Listener listener) {
    StopListening(owner);
    Entries().push_back({HandleOf(owner), std::move(listener)});
}

void CrowdHit::StopListening(const Component& owner) {
    // Entries of dead owners are dropped here too, so each Listen also prunes the list.
    std::erase_if(Entries(), [&](const Entry& e) { return !e.owner.Get() || e.owner.Get() == &owner; });
}

void CrowdHit::Raise(glm::vec3 where) {
    // A snapshot: a listener may stop listening while it runs.
    const std::vector<Entry> snapshot = Entries();
    // A listener removed during this pass is still called if its owner lives; one added waits for
    // the next raise.
    for (const Entry& e : snapshot)
        if (e.owner.Get()) e.listener(where);
}

}  // namespace herd
