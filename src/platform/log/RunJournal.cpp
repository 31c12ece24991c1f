/*
 * Delivers entries to subscribers across the process. Subscribe adds a slot and returns a handle
 * owning its id; resetting or destroying the handle takes the slot out again. Write copies the
 * slot list under the mutex but calls the listeners after releasing it, so a listener may
 * subscribe, unsubscribe or write from inside a delivery.
 */
#include "platform/log/RunJournal.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace herd {

namespace {

struct Slot {
    std::uint64_t id;
    RunJournal::Listener listener;
    std::atomic<bool> live{true};
};

struct Journal {
    std::mutex mutex;
    // Shared ownership keeps a listener's function alive while it runs, even if it ends its own
    // subscription.
    std::vector<std::shared_ptr<Slot>> slots;
    std::uint64_t nextId = 1;
    // Tells whether `slots` has entries: set under the mutex, read without it, so Write can return
    // without locking when there is no listener.
    std::atomic<bool> listened{false};
};

// Never destroyed: a subscription held by a static object may end after main.
Journal& TheJournal() {
    static Journal& journal = *new Journal;
    return journal;
}

void Unsubscribe(std::uint64_t id) {
    Journal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    std::erase_if(journal.slots, [id](const std::shared_ptr<Slot>& slot) {
        if (slot->id != id) return false;
        slot->live = false;  // a delivery in progress holds its own copy of the slot
        return true;
    });
    journal.listened = !journal.slots.empty();
}

void ReportFailedListener(std::string_view kind, const char* what) {
    // Straight to stderr: through the log the line would come back into the journal.
    std::fprintf(stderr, "[warning] JOURNAL: a listener failed on a '%.*s' entry: %s\n",
                 static_cast<int>(kind.size()), kind.data(), what);
}

}  // namespace

// A friend of JournalSubscription, which lets the free function Subscribe reach the private
// constructor.
struct JournalAccess {
    static JournalSubscription Make(std::uint64_t id) { return JournalSubscription(id); }
};

JournalSubscription& JournalSubscription::operator=(JournalSubscription&& other) noexcept {
    if (this != &other) {
        // Ends the subscription held so far, which would otherwise stay in the list with no handle
        // to remove it.
        Reset();
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void JournalSubscription::Reset() {
    if (id_ == 0) return;
    Unsubscribe(id_);
    id_ = 0;
}

namespace RunJournal {

JournalSubscription Subscribe(Listener listener) {
    Journal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    auto slot = std::make_shared<Slot>();
    slot->id = journal.nextId++;
    slot->listener = std::move(listener);
    journal.slots.push_back(slot);
    journal.listened = true;
    return JournalAccess::Make(slot->id);
}

void Write(std::string_view kind, const nlohmann::json& data, const Scene* scene, const Component* source) {
    Journal& journal = TheJournal();
    if (!journal.listened) return;
    std::vector<std::shared_ptr<Slot>> snapshot;
    {
        std::lock_guard lock(journal.mutex);
        snapshot = journal.slots;
    }
    const JournalEntry entry{kind, data, scene, source};
    for (const std::shared_ptr<Slot>& slot : snapshot) {
        // `live` is read just before each call because an earlier listener in this same delivery
        // may have ended this one.
        if (!slot->live || !slot->listener) continue;
        try {
            slot->listener(entry);
        } catch (const std::exception& e) {
            ReportFailedListener(kind, e.what());
        } catch (...) {
            ReportFailedListener(kind, "an unknown exception");
        }
    }
}

bool Listened() { return TheJournal().listened; }

}  // namespace RunJournal

}  // namespace herd
