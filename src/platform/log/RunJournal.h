#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace herd {

class Component;
class Scene;

// One thing that happened, as the journal hands it to its listeners. Valid during
// the call only: a listener copies what it keeps.
struct JournalEntry {
    std::string_view kind;              // a short name: "event", "scene", "crowdSize", ...
    const nlohmann::json& data;         // the kind's own small record
    const Scene* scene = nullptr;       // where it happened; null for process-wide happenings
    const Component* source = nullptr;  // the component it comes from or is about, if any
};

// Delivery to one listener until it is reset or destroyed; safe to end from
// inside a delivery (the listener is not called again after that).
class JournalSubscription {
public:
    JournalSubscription() = default;
    ~JournalSubscription() { Reset(); }
    JournalSubscription(JournalSubscription&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    JournalSubscription& operator=(JournalSubscription&& other) noexcept;
    JournalSubscription(const JournalSubscription&) = delete;
    JournalSubscription& operator=(const JournalSubscription&) = delete;

    void Reset();
    bool Active() const { return id_ != 0; }

private:
    friend struct JournalAccess;
    explicit JournalSubscription(std::uint64_t id) : id_(id) {}
    std::uint64_t id_ = 0;
};

// What the game records for tools (the sim report, the play log, tests) at the
// moment it happens. Process-wide, like the log: code with no runtime at hand
// (the events hub, components of scenes built only for checking) writes the same
// way. Entries name their scene, so a listener tied to one runtime keeps its own.
namespace RunJournal {

using Listener = std::function<void(const JournalEntry&)>;

// Listeners are called in subscription order. One subscribed during a delivery
// gets entries from the next one on.
[[nodiscard]] JournalSubscription Subscribe(Listener listener);

// Hands the entry to every listener. A listener's exception is reported on
// stderr and goes no further; the other listeners still get the entry.
void Write(std::string_view kind, const nlohmann::json& data, const Scene* scene = nullptr,
           const Component* source = nullptr);

// True while anyone listens; writers may skip building an entry otherwise.
bool Listened();

}  // namespace RunJournal

}  // namespace herd
