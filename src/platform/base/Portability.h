#pragma once

// The few places where the C++ libraries of our two builds differ: g++'s libstdc++ on the
// desktop and emscripten's libc++ 13 in the browser. Everything that depends on which one
// builds us is decided here and nowhere else.

#include <atomic>
#include <charconv>
#include <future>
#include <memory>
#include <system_error>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

namespace herd {

#if __has_include(<coroutine>)
template <class Promise = void>
using CoroutineHandle = std::coroutine_handle<Promise>;
using SuspendAlways = std::suspend_always;
#else
template <class Promise = void>
using CoroutineHandle = std::experimental::coroutine_handle<Promise>;
using SuspendAlways = std::experimental::suspend_always;
#endif

// A shared_ptr read and swapped from several threads. libc++ 13 has no
// std::atomic<std::shared_ptr>, only the older free functions on a plain shared_ptr.
template <class T>
class AtomicSharedPtr {
public:
    AtomicSharedPtr() = default;
    AtomicSharedPtr(const AtomicSharedPtr&) = delete;
    AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;

#if defined(__cpp_lib_atomic_shared_ptr)
    std::shared_ptr<T> load() const { return ptr_.load(); }
    void store(std::shared_ptr<T> next) { ptr_.store(std::move(next)); }
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> next) {
        return ptr_.compare_exchange_weak(expected, std::move(next));
    }

private:
    std::atomic<std::shared_ptr<T>> ptr_;
#else
    std::shared_ptr<T> load() const { return std::atomic_load(&ptr_); }
    void store(std::shared_ptr<T> next) { std::atomic_store(&ptr_, std::move(next)); }
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> next) {
        return std::atomic_compare_exchange_weak(&ptr_, &expected, std::move(next));
    }

private:
    std::shared_ptr<T> ptr_;
#endif
};

// Floating-point text, both ways. libc++ 13 has std::from_chars and std::to_chars for
// integers only; the browser build takes these forms on fast_float and fmt instead. They are
// built on the desktop too, so that its tests hold them against the standard library's.
namespace portable {
// As std::from_chars for a double: out of range (leaving `value` as it was) where the text's
// number overflows to infinity or underflows to zero.
std::from_chars_result FromChars(const char* first, const char* last, double& value);
// As std::to_chars with chars_format::fixed; past 2^53 the digits after the shortest ones are
// zeros, where the standard form writes the exact value's. Both read back as `value`.
std::to_chars_result ToCharsFixed(char* first, char* last, double value);
std::to_chars_result ToCharsFixed(char* first, char* last, float value);
}  // namespace portable

#if defined(__cpp_lib_to_chars)
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
// The shortest text in fixed notation (no exponent) that reads back as `value`.
inline std::to_chars_result ToCharsFixed(char* first, char* last, double value) {
    return std::to_chars(first, last, value, std::chars_format::fixed);
}
inline std::to_chars_result ToCharsFixed(char* first, char* last, float value) {
    return std::to_chars(first, last, value, std::chars_format::fixed);
}
#else
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return portable::FromChars(first, last, value);
}
inline std::to_chars_result ToCharsFixed(char* first, char* last, double value) {
    return portable::ToCharsFixed(first, last, value);
}
inline std::to_chars_result ToCharsFixed(char* first, char* last, float value) {
    return portable::ToCharsFixed(first, last, value);
}
#endif

// How work meant for a worker thread is started: on its own thread where there are threads,
// and on the first wait for its result where there are none (the browser build has no
// threads, and a thread it cannot start would stall the page).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr std::launch kWorkerLaunch = std::launch::deferred;
#else
inline constexpr std::launch kWorkerLaunch = std::launch::async;
#endif

}  // namespace herd
