#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/Portability.h"
#include "platform/scene/Handle.h"

namespace herd {

class Component;

enum class WaitKind { None, NextFrame, EndOfFrame, PhysicsStep, Seconds, Condition };

// A frame routine: a coroutine owned by a component. Write it as a member
// function or a free function taking its inputs by value, and start it with
// Component::StartRoutine.
class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0.0;
        std::function<bool()> condition;

        Routine get_return_object() { return Routine(CoroutineHandle<promise_type>::from_promise(*this)); }
        SuspendAlways initial_suspend() noexcept { return {}; }
        SuspendAlways final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { throw; }
    };
    using Handle = CoroutineHandle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// co_await one of these inside a routine.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0.0, {}}; }
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0.0, {}}; }
inline detail::WaitAwaiter NextPhysicsStep() { return {WaitKind::PhysicsStep, 0.0, {}}; }
// Seconds of scaled game time; stands still while the time scale is 0.
inline detail::WaitAwaiter WaitSeconds(double seconds) { return {WaitKind::Seconds, seconds, {}}; }
// Tested once per frame, after the frame hooks; resumes on the first frame it holds.
// Capture only pointers (`this`) in the condition: g++ 12 destroys the temporaries of
// a co_await expression twice, so a captured handle or string would be released twice.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {WaitKind::Condition, 0.0, std::move(condition)};
}

// Runs routines at the points of the frame their waits name.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    void Start(Component& owner, Routine routine);
    void StopAll(Component& owner);

    // Resume points of the frame.
    // The clock and frame counter that timed and next-frame waits read.
    void SetClock(double scaledTime, long long frame) {
        scaledTime_ = scaledTime;
        frame_ = frame;
    }
    void ResumePhysicsStep();
    // Next-frame, timed and condition waits, in the order the routines started.
    void ResumeFrame();
    void ResumeEndOfFrame();

    std::size_t Count() const;

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner;
        Handle<Component> ownerHandle;
        double wakeAt = 0.0;
        long long suspendedInFrame = 0;
        bool running = false;
        bool stopped = false;
    };
    void Run(Entry& entry);
    bool IsDue(Entry& entry, WaitKind phase) const;
    void Resume(WaitKind phase);
    void Release(Entry& entry);
    void Sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    double scaledTime_ = 0.0;
    long long frame_ = 0;
    int depth_ = 0;
};

}  // namespace herd
