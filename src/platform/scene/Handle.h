#pragma once

#include <cassert>
#include <memory>
#include <type_traits>

namespace herd {

// Shared between an object or component and every handle to it. It outlives the
// target, so a handle can always tell whether its target is still there.
struct LifeToken {
    bool alive = true;
};

// Untyped part of a weak handle; the scene loader writes references through it.
class HandleBase {
public:
    HandleBase() = default;
    HandleBase(void* target, std::shared_ptr<LifeToken> token) : target_(target), token_(std::move(token)) {}
    // The target's constness is kept by the typed handle; the untyped part never writes through it.
    HandleBase(const void* target, std::shared_ptr<LifeToken> token)
        : HandleBase(const_cast<void*>(target), std::move(token)) {}

    bool IsAlive() const { return token_ && token_->alive; }
    explicit operator bool() const { return IsAlive(); }
    void Reset() { target_ = nullptr; token_.reset(); }

protected:
    void* target_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

// A weak reference to a scene object or component: reports dead once its target
// was destroyed, and never hands out a pointer to freed memory. `Handle<const T>`
// reads its target and never changes it; a `Handle<T>` converts to it.
template <class T>
class Handle : public HandleBase {
public:
    Handle() = default;
    Handle(T* target, std::shared_ptr<LifeToken> token) : HandleBase(target, std::move(token)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : HandleBase(static_cast<T*>(other.GetUnchecked()), other.Token()) {}

    // Null when the target is dead.
    T* Get() const { return IsAlive() ? static_cast<T*>(target_) : nullptr; }
    T* operator->() const {
        assert(IsAlive() && "dereferencing a handle whose target is dead");
        return Get();
    }
    T& operator*() const { return *operator->(); }

    // The stored pointer even when dead.
    T* GetUnchecked() const { return static_cast<T*>(target_); }
    const std::shared_ptr<LifeToken>& Token() const { return token_; }

    // Same target: the life token tells, since a new object may later take a dead
    // one's address. Two empty handles are equal.
    friend bool operator==(const Handle& a, const Handle& b) { return a.token_ == b.token_; }
    template <class U>
    friend bool operator==(const Handle& a, const Handle<U>& b) { return a.Token() == b.Token(); }
};

}  // namespace herd
