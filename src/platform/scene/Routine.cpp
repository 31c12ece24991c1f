/*
 * Drives coroutines from wait to wait: Start runs a routine at once up to its first wait, and each
 * phase call then resumes those whose recorded wait is due. The promise says what is waited for,
 * the entry when the wait began. SetClock has to come before ResumeFrame, as timed and next-frame
 * waits are measured against its values.
 */
#include "platform/scene/Routine.h"

#include <algorithm>

#include "platform/scene/Component.h"

namespace herd {

namespace {
// Timed waits wake on the first frame whose clock reaches the target; the slack
// absorbs the rounding of summed frame deltas.
constexpr double kWakeSlack = 1e-7;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& entry : entries_)
        if (entry->handle) entry->handle.destroy();
}

void RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return;
    // Each entry is allocated on its own, so a reference to it survives the vector growing when
    // the routine starts another one.
    entries_.push_back(std::make_unique<Entry>(Entry{handle, &owner, HandleOf(owner)}));
    ++owner.routineCount_;
    Entry& entry = *entries_.back();
    // A raised depth keeps a nested resume pass from sweeping entries that a caller further up
    // still uses.
    ++depth_;
    Run(entry);
    --depth_;
}

void RoutineScheduler::Run(Entry& entry) {
    entry.running = true;
    entry.handle.resume();
    entry.running = false;
    if (entry.stopped || entry.handle.done()) {
        Release(entry);
        return;
    }
    auto& promise = entry.handle.promise();
    // WaitSeconds(0.5) begun at scaled time 2.0 gives 2.5. For the other kinds of wait this value
    // is not read.
    entry.wakeAt = scaledTime_ + promise.seconds;
    entry.suspendedInFrame = frame_;
}

void RoutineScheduler::Release(Entry& entry) {
    entry.stopped = true;
    // A second release stops here, so the owner's count drops once per routine.
    if (!entry.handle) return;
    entry.handle.destroy();
    entry.handle = {};
    if (Component* owner = entry.ownerHandle.Get()) --owner->routineCount_;
}

void RoutineScheduler::StopAll(Component& owner) {
    for (auto& entry : entries_) {
        if (entry->owner != &owner || entry->stopped) continue;
        if (entry->running)
            entry->stopped = true;  // destroyed once it reaches its next wait
        else
            Release(*entry);
    }
}

bool RoutineScheduler::IsDue(Entry& entry, WaitKind phase) const {
    if (entry.stopped || entry.running || !entry.handle) return false;
    WaitKind wait = entry.handle.promise().wait;
    switch (phase) {
        case WaitKind::PhysicsStep:
        case WaitKind::EndOfFrame:
            return wait == phase;
        case WaitKind::NextFrame:  // stands for the frame phase: three kinds of wait
            // A wait begun in frame 7 is not over in frame 7, even if ResumeFrame comes later in
            // that frame.
            if (wait == WaitKind::NextFrame) return frame_ > entry.suspendedInFrame;
            if (wait == WaitKind::Seconds) return scaledTime_ + kWakeSlack >= entry.wakeAt;
            if (wait == WaitKind::Condition) {
                auto& condition = entry.handle.promise().condition;
                return !condition || condition();
            }
            return false;
        default:
            return false;
    }
}

void RoutineScheduler::Resume(WaitKind phase) {
    // Routines started during the pass are not in the snapshot and wait for the next one. Whether
    // one is due is tested just before its turn, since an earlier routine may have stopped it.
    std::vector<Entry*> snapshot;
    snapshot.reserve(entries_.size());
    for (auto& entry : entries_)
        if (!entry->stopped) snapshot.push_back(entry.get());
    ++depth_;
    for (Entry* entry : snapshot)
        if (IsDue(*entry, phase)) Run(*entry);
    --depth_;
    Sweep();
}

void RoutineScheduler::ResumePhysicsStep() { Resume(WaitKind::PhysicsStep); }
void RoutineScheduler::ResumeFrame() { Resume(WaitKind::NextFrame); }
void RoutineScheduler::ResumeEndOfFrame() { Resume(WaitKind::EndOfFrame); }

void RoutineScheduler::Sweep() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->stopped && !e->running; });
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

}  // namespace herd
