#pragma once
// Timed sequences as C++20 coroutines.
//
// A sequence is a member function returning `Co`, started on a component with
// `StartCoroutine(Member(args))`. Inside, it can wait:
//   co_await NextFrame();               resumes after the Update of the next frame
//   co_await WaitForSeconds(s);         game seconds (stands still while the time scale is 0)
//   co_await WaitForSecondsRealtime(s); real seconds (goes on while the time scale is 0)
//   co_await WaitForFixedUpdate();      resumes in the next physics step, before the world steps
//   co_await WaitUntil(predicate);      checked once a frame after Update
//   co_await Other(args);               runs another sequence inline and resumes when it ends
//   co_await handle;                    waits for a separately started sequence to end
// An exception out of a sequence (or out of a sub-sequence it runs inline, or a WaitUntil
// condition) ends the whole sequence and is a fault of its component: World::Fault reports it
// and switches the component off.
// Keep parameters by value and never write capturing lambda coroutines: captures live in the
// closure object, which is gone by the time the sequence resumes.
// Sequences start on events in the middle of play (a pickup, a defender's rush), so their frames
// come from a cache of freed frames of the same size rather than from the heap each time.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class CoroutineScheduler;
struct CoroutineEntry;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, FixedStep, Sequence, Until };

struct WaitState {
    WaitState() = default;
    explicit WaitState(WaitKind k, double seconds = 0.0) : kind(k), until(seconds) {}
    WaitKind kind = WaitKind::None;
    double until = 0.0;       // clock value to reach, for the two timed waits
    std::uint64_t mark = 0;   // frame or fixed-step count when the wait began
    std::uint64_t other = 0;  // sequence id, for WaitKind::Sequence
    std::function<bool()> predicate;
};

class Co {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        CoroutineEntry* entry = nullptr;  // the running sequence this frame belongs to
        std::coroutine_handle<> parent;   // set when awaited inline by another sequence
        std::exception_ptr error;         // what escaped the body; the whole sequence then ends
        Co get_return_object() { return Co(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames up to a few kilobytes come from the running thread's cache of freed frames, the
        // rest from the heap. Main thread only for the frames of one world: a frame goes back to
        // the cache of the thread that destroys it.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    // Awaiting a Co runs it inline: the awaiting sequence resumes when the awaited one returns.
    struct InlineAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    Co() = default;
    explicit Co(Handle h) : handle(h) {}
    Co(Co&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Co& operator=(Co&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Co(const Co&) = delete;
    Co& operator=(const Co&) = delete;
    ~Co() { Reset(); }

    bool valid() const { return static_cast<bool>(handle); }
    InlineAwaiter operator co_await() && noexcept { return InlineAwaiter{handle}; }
    InlineAwaiter operator co_await() & noexcept { return InlineAwaiter{handle}; }

private:
    friend class CoroutineScheduler;
    void Reset() {
        if (handle) std::exchange(handle, {}).destroy();
    }
    Handle handle;
};

// Handle of a started sequence. Awaiting it waits until that sequence ends or is stopped.
struct Coroutine {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool await_ready() const noexcept { return id == 0; }
    void await_suspend(Co::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

namespace detail {
void SetWait(Co::Handle h, WaitState wait);
}

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Co::Handle h) const { detail::SetWait(h, WaitState(WaitKind::NextFrame)); }
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Co::Handle h) const { detail::SetWait(h, WaitState(WaitKind::GameSeconds, seconds)); }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Co::Handle h) const { detail::SetWait(h, WaitState(WaitKind::RealSeconds, seconds)); }
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Co::Handle h) const { detail::SetWait(h, WaitState(WaitKind::FixedStep)); }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Co::Handle h) const {
        WaitState w(WaitKind::Until);
        w.predicate = predicate;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
