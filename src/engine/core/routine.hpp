#pragma once
// Routines: cooperative per-frame work written as C++20 coroutines, hosted by a behaviour.
//
//   engine::Routine Fade() {
//       co_await engine::WaitForSeconds{0.5f};
//       co_await engine::WaitUntil{[this] { return done; }};
//   }
//   StartRoutine(Fade());
//
// A routine runs at once up to its first wait and resumes after Update (frame step 5) once its
// wait is over, never in the frame it began waiting. It ends when its body returns, when stopped
// by handle or by StopAllRoutines, and when its host is disabled or destroyed.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.hpp"

namespace engine {

class World;
class Behaviour;
struct RoutineState;

struct NextFrame {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

struct RoutineWait {
    enum class Kind { None, Frame, GameTime, RealTime, Until, While, Child };
    Kind kind = Kind::None;
    long sinceFrame = 0;
    double until = 0.0;
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> child;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Suspend {
        bool ready = false;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        Suspend await_transform(NextFrame);
        Suspend await_transform(WaitForSeconds w);
        Suspend await_transform(WaitForSecondsRealtime w);
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(WaitWhile w);
        // Runs the other routine on the same host and waits for it to end.
        Suspend await_transform(Routine child);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Names a running routine; empty once it has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool running() const;
    const std::weak_ptr<RoutineState>& state() const { return state_; }

private:
    std::weak_ptr<RoutineState> state_;
};

struct RoutineState {
    Routine::Handle coroutine;
    Ref<Behaviour> host;
    World* world = nullptr;
    RoutineWait wait;
    RoutineState* waitingParent = nullptr;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
    ~RoutineState();
};

// The world's routines and delayed calls.
class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();

    RoutineHandle Start(Behaviour& host, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Behaviour& host);

    int Invoke(Behaviour& host, std::function<void()> fn, float delay, float repeatRate);
    void CancelInvokes(const Behaviour& host);
    bool IsInvoking(const Behaviour& host) const;

    // Frame step 5: resumes routines whose wait is over, then fires delayed calls that are due.
    void Advance();
    size_t runningCount() const;

    // Starts a routine without the host check; used for nested routines.
    std::shared_ptr<RoutineState> Launch(Behaviour& host, Routine::Handle h);

private:
    struct DelayedCall {
        Ref<Behaviour> host;
        double due;
        float repeatRate;  // <= 0: once
        std::function<void()> fn;
        bool cancelled = false;
    };

    void Resume(RoutineState& s);
    bool Ready(const RoutineState& s) const;
    void Finish(RoutineState& s);
    void Compact();

    World& world_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<DelayedCall> calls_;
    bool advancing_ = false;
};

}  // namespace engine
