/*
 * Runs coroutines and delayed calls for behaviours, one step per Advance. Launch binds a coroutine
 * to a shared RoutineState and runs it to its first co_await; there await_transform writes a
 * RoutineWait into the state, and control returns to Resume. Later Advance asks Ready about that
 * wait and resumes the routine, until Finish destroys the coroutine frame and wakes a parent
 * waiting on it. Routines that end stay in the list, marked done, until Compact removes them,
 * because user code can start or stop routines while the list is being walked.
 */
#include "engine/core/routine.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The frame held so far is destroyed first, since a Routine owns its coroutine until
        // Release gives it away.
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

RoutineState::~RoutineState() {
    // Finish clears the handle after destroying the frame, so this only acts on routines that
    // never reached Finish, such as those alive when the scheduler goes.
    if (coroutine) coroutine.destroy();
}

bool RoutineHandle::running() const {
    auto s = state_.lock();
    // Both tests are needed: a finished state stays in the scheduler's list until the next
    // Compact, so the weak pointer can still lock after the routine has ended.
    return s && !s->done;
}

// ---------------------------------------------------------------- waits

namespace {
const Time& TimeOf(const RoutineState* s) {
    return s->world->time();
}
}  // namespace

Routine::Suspend Routine::promise_type::await_transform(NextFrame) {
    // The frame number is stored with each kind of wait, and Ready uses it to refuse a resume in
    // that same frame. The default Suspend is not ready, so the coroutine then suspends.
    state->wait = RoutineWait{RoutineWait::Kind::Frame, TimeOf(state).frameCount, 0.0, {}, {}};
    return {};
}

Routine::Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
    // The end is stored as an absolute point on the clock that Ready compares with, which is game
    // time here and realtimeSinceStartup in the realtime overload.
    state->wait = RoutineWait{RoutineWait::Kind::GameTime,
                              TimeOf(state).frameCount,
                              TimeOf(state).time + DelaySeconds(w.seconds),
                              {},
                              {}};
    return {};
}

Routine::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    state->wait = RoutineWait{RoutineWait::Kind::RealTime,
                              TimeOf(state).frameCount,
                              TimeOf(state).realtimeSinceStartup + DelaySeconds(w.seconds),
                              {},
                              {}};
    return {};
}

Routine::Suspend Routine::promise_type::await_transform(WaitUntil w) {
    // The predicate moves into the state and is first asked in a later frame, so even a condition
    // that is already true costs one frame.
    state->wait = RoutineWait{
        RoutineWait::Kind::Until, TimeOf(state).frameCount, 0.0, std::move(w.predicate), {}};
    return {};
}

Routine::Suspend Routine::promise_type::await_transform(WaitWhile w) {
    state->wait = RoutineWait{
        RoutineWait::Kind::While, TimeOf(state).frameCount, 0.0, std::move(w.predicate), {}};
    return {};
}

Routine::Suspend Routine::promise_type::await_transform(Routine child) {
    Behaviour* host = state->host.get();
    // Suspend{true} makes await_ready return true, so the parent carries on without suspending
    // when there is nothing to wait for.
    if (!host || !child) return Suspend{true};
    // The child runs to its first wait inside this call, while the parent is still marked running.
    // Launch may grow the routine list, but the states live on the heap, so the pointer to the
    // parent's state stays valid.
    auto childState = state->world->routines().Launch(*host, child.Release());
    if (!childState || childState->done) return Suspend{true};
    // The link is made only after Launch, when the child is known to be unfinished. A child that
    // ends within Launch therefore never tries to resume the parent.
    childState->waitingParent = state;
    state->wait =
        RoutineWait{RoutineWait::Kind::Child, TimeOf(state).frameCount, 0.0, {}, childState};
    return {};
}

// ---------------------------------------------------------------- scheduler

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : routines_)
        s->waitingParent = nullptr;
    routines_.clear();
}

// A host may start routines and delayed calls from its Awake on: its object is active and it is
// enabled, even though OnEnable has not run yet.
static bool CanHost(const Behaviour& host) {
    return host.enabled() && host.gameObject().activeInHierarchy();
}

RoutineHandle RoutineScheduler::Start(Behaviour& host, Routine routine) {
    if (!routine) return {};
    // On refusal the Routine parameter still owns the coroutine and destroys it without running
    // any of its body.
    if (!CanHost(host)) {
        log::Error("Routine couldn't be started because '{}' is inactive or disabled",
                   host.gameObject().name());
        return {};
    }
    return RoutineHandle(Launch(host, routine.Release()));
}

std::shared_ptr<RoutineState> RoutineScheduler::Launch(Behaviour& host, Routine::Handle h) {
    auto s = std::make_shared<RoutineState>();
    s->coroutine = h;
    s->host = Ref<Behaviour>(&host);
    s->world = &world_;
    // This must be set before Resume, because await_transform reads the state through the promise
    // at the first co_await.
    h.promise().state = s.get();
    routines_.push_back(s);
    Resume(*s);
    return s;
}

void RoutineScheduler::Resume(RoutineState& s) {
    // Clearing the old wait releases its predicate and child before the body goes on, and leaves
    // no stale Child wait for Finish to act on.
    s.wait = RoutineWait{};
    // While this is set, Stop and StopAll only raise stopRequested, since destroying a coroutine
    // that is executing is undefined behaviour.
    s.running = true;
    s.coroutine.resume();
    s.running = false;
    // The coroutine suspends at its end instead of freeing itself, so done() and the stored
    // exception can still be read here. The error is logged and goes no further.
    if (s.coroutine.done()) {
        if (auto error = s.coroutine.promise().error) {
            Behaviour* host = s.host.get();
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                log::Error("Routine on '{}' failed: {}", host ? host->gameObject().name() : "?",
                           e.what());
            } catch (...) {
                log::Error("Routine on '{}' failed", host ? host->gameObject().name() : "?");
            }
        }
        Finish(s);
    } else if (s.stopRequested) {
        Finish(s);
    }
}

void RoutineScheduler::Finish(RoutineState& s) {
    if (s.done) return;
    // Marked before the frame is destroyed, so that destructors of the routine's locals which call
    // back into Stop find it already ended.
    s.done = true;
    if (!s.running && s.coroutine) {
        s.coroutine.destroy();
        s.coroutine = {};
    }
    // A nested routine is part of the routine that waits on it and ends with it; left running,
    // it would later report to a parent that is gone.
    if (s.wait.kind == RoutineWait::Kind::Child && s.wait.child) {
        std::shared_ptr<RoutineState> child = std::move(s.wait.child);
        s.wait = RoutineWait{};
        child->waitingParent = nullptr;
        // This happens when a child stops the parent that waits on it: the child is executing
        // right now, so it ends at its next suspension instead.
        if (child->running) {
            child->stopRequested = true;
        } else {
            Finish(*child);
        }
    }
    // A parent waiting on this routine goes on at once.
    if (RoutineState* parent = s.waitingParent) {
        s.waitingParent = nullptr;
        // The parent is resumed only if it is still suspended on exactly this child.
        if (!parent->done && parent->wait.kind == RoutineWait::Kind::Child &&
            parent->wait.child.get() == &s && !parent->running) {
            parent->wait.child.reset();
            Resume(*parent);
        }
    }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto s = handle.state().lock();
    if (!s || s->done) return;
    if (s->running) {
        s->stopRequested = true;
        return;
    }
    // With the link cut the parent does not resume inside Stop. It still holds this child, sees it
    // done in a later Advance and goes on then.
    s->waitingParent = nullptr;
    Finish(*s);
}

void RoutineScheduler::StopAll(const Behaviour& host) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto s = routines_[i];
        if (s->done || s->host.get() != &host) continue;
        if (s->running) {
            s->stopRequested = true;
            continue;
        }
        s->waitingParent = nullptr;
        Finish(*s);
    }
    // Compacting during Advance would shift entries under its index loop, so Advance does it after
    // the loop.
    if (!advancing_) Compact();
}

bool RoutineScheduler::Ready(const RoutineState& s) const {
    const Time& t = world_.time();
    const RoutineWait& w = s.wait;
    // A wait begun in frame 10 can end in frame 11 at the earliest, whatever its kind.
    if (t.frameCount <= w.sinceFrame) return false;
    switch (w.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::Frame:
            return true;
        case RoutineWait::Kind::GameTime:
            // The small tolerance keeps rounding in summed frame times from delaying a wait by a
            // whole frame.
            return t.time + 1e-9 >= w.until;
        case RoutineWait::Kind::RealTime:
            return t.realtimeSinceStartup + 1e-9 >= w.until;
        case RoutineWait::Kind::Until:
            return !w.predicate || w.predicate();
        case RoutineWait::Kind::While:
            return !w.predicate || !w.predicate();
        case RoutineWait::Kind::Child:
            return !w.child || w.child->done;
    }
    return true;
}

void RoutineScheduler::Advance() {
    advancing_ = true;
    // The count is fixed up front: routines launched during the pass are appended beyond it and
    // have already run to their first wait.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // The copied pointer keeps the state alive and stays valid if a resumed routine makes the
        // vector reallocate.
        std::shared_ptr<RoutineState> s = routines_[i];
        if (s->done || s->running) continue;
        Behaviour* host = s->host.get();
        if (!host || !host->isActiveAndEnabled()) {
            Finish(*s);
            continue;
        }
        bool ready = false;
        // Predicates are user code; one that throws ends its own routine, and the pass goes on
        // with the rest.
        try {
            ready = Ready(*s);
        } catch (const std::exception& e) {
            log::Error("Wait of a routine on '{}' failed: {}", host->gameObject().name(), e.what());
            Finish(*s);
            continue;
        } catch (...) {
            log::Error("Wait of a routine on '{}' failed", host->gameObject().name());
            Finish(*s);
            continue;
        }
        if (ready) Resume(*s);
    }
    advancing_ = false;
    Compact();

    // Delayed calls that are due, in the order they were made.
    const double now = world_.time().time;
    const size_t m = calls_.size();
    for (size_t i = 0; i < m; ++i) {
        if (calls_[i].cancelled || calls_[i].due > now + 1e-9) continue;
        Behaviour* host = calls_[i].host.get();
        if (!host || !host->isActiveAndEnabled()) {
            calls_[i].cancelled = true;
            continue;
        }
        // The call is copied, and its entry updated before it runs, because the function may add
        // calls and move the vector's storage.
        std::function<void()> fn = calls_[i].fn;
        if (calls_[i].repeatRate > 0.0f) {
            // Counting from the old due time keeps late frames from shifting the schedule. After a
            // long frame the call fires once per Advance until it has caught up.
            calls_[i].due += DelaySeconds(calls_[i].repeatRate);
        } else {
            calls_[i].cancelled = true;
        }
        try {
            fn();
        } catch (const std::exception& e) {
            log::Error("Delayed call on '{}' failed: {}", host->gameObject().name(), e.what());
        } catch (...) {
            log::Error("Delayed call on '{}' failed", host->gameObject().name());
        }
    }
    std::erase_if(calls_, [](const DelayedCall& c) { return c.cancelled; });
}

void RoutineScheduler::Compact() {
    std::erase_if(routines_, [](const auto& s) { return s->done && !s->running; });
}

size_t RoutineScheduler::runningCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->done; }));
}

int RoutineScheduler::Invoke(Behaviour& host, std::function<void()> fn, float delay,
                             float repeatRate) {
    if (!CanHost(host)) {
        log::Error("Delayed call couldn't be made because '{}' is inactive or disabled",
                   host.gameObject().name());
        return -1;
    }
    // A negative delay counts as zero. The call is never made from here, only from Advance.
    calls_.push_back({Ref<Behaviour>(&host),
                      world_.time().time + DelaySeconds(std::max(0.0f, delay)), repeatRate,
                      std::move(fn)});
    return static_cast<int>(calls_.size()) - 1;
}

void RoutineScheduler::CancelInvokes(const Behaviour& host) {
    for (auto& c : calls_) {
        // Entries are only marked, so a callback can cancel calls while Advance is indexing the
        // list; Advance erases them at its end.
        if (c.host.get() == &host) c.cancelled = true;
    }
}

bool RoutineScheduler::IsInvoking(const Behaviour& host) const {
    for (const auto& c : calls_) {
        if (!c.cancelled && c.host.get() == &host) return true;
    }
    return false;
}

}  // namespace engine
