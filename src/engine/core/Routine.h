#pragma once
// Timed routines as C++20 coroutines:
//
//     Routine Door::openLater() {
//         co_await waitSeconds(1.0f);   // game time; a paused game holds it
//         open();
//     }
//
// A routine is made suspended; Component::startRoutine hands it to the runtime,
// which runs it up to its first wait at once and resumes it in frame slot 5.
#include <coroutine>
#include <exception>
#include <utility>

namespace crown::engine {

class Runtime;

class Routine {
public:
    struct promise_type {
        Runtime* runtime = nullptr;
        double resumeAt = 0.0;    // game time at which the current wait ends
        long long waitFrame = 0;  // the frame the wait began in; it ends in a later one

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitable: suspends the routine for `seconds` of scaled game time.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(float seconds) {
    return WaitSeconds{seconds};
}

}  // namespace crown::engine
