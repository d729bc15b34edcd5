#pragma once
// Observer lists owned by the object that raises them (the advert back ends expose their
// notifications this way). Unlike the game's static events, a subject refuses duplicate
// registrations and calls its listeners newest first.
//
//   Observable::Subject<> onClosed;
//   onClosed.Register(this, &AdsController::OnInterstitialClosed);
//   onClosed.Rise();
//
// Subject<> passes nothing; Subject<T>, Subject<T1, T2> and Subject<T1, T2, T3> pass values.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/object.hpp"

namespace Observable {

// One listener: an object and one of its member functions. Two callbacks are equal when both
// parts are. A callback made with no object is empty; so is one whose engine object has been
// destroyed, since calling it would touch freed memory. Empty callbacks are never called.
template <class... Args>
class Callback {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}
    template <class O, class C>
    requires std::is_base_of_v<C, O> Callback(O* owner, void (C::*fn)(Args...)) {
        if (!owner || !fn) return;
        C* target = owner;
        owner_ = target;
        if constexpr (std::is_base_of_v<engine::Object, O>) {
            handle_ = static_cast<const engine::Object*>(owner)->handle();
            identity_ = handle_.get();
        } else if constexpr (std::is_polymorphic_v<O>) {
            identity_ = dynamic_cast<const void*>(owner);
        } else {
            identity_ = target;
        }
        kind_ = &typeid(fn);
        static_assert(sizeof(fn) <= sizeof(fn_), "member function pointer too large");
        std::memcpy(fn_.data(), &fn, sizeof(fn));
        thunk_ = &Call<C>;
    }

    bool empty() const { return !thunk_ || (handle_ && !handle_->object); }
    explicit operator bool() const { return !empty(); }

    void operator()(Args... args) const {
        if (!empty()) thunk_(owner_, fn_, args...);
    }

    bool operator==(const Callback& other) const {
        if (identity_ != other.identity_ || fn_ != other.fn_) return false;
        if (!kind_ || !other.kind_) return kind_ == other.kind_;
        return *kind_ == *other.kind_;
    }

private:
    using Bytes = std::array<unsigned char, 2 * sizeof(void*)>;

    template <class C>
    static void Call(void* owner, const Bytes& bytes, Args... args) {
        void (C::*fn)(Args...);
        std::memcpy(&fn, bytes.data(), sizeof(fn));
        (static_cast<C*>(owner)->*fn)(args...);
    }

    void* owner_ = nullptr;
    // What makes two callbacks the same object: its handle for engine objects (never reused),
    // else its address.
    const void* identity_ = nullptr;
    std::shared_ptr<engine::ObjectHandle> handle_;
    const std::type_info* kind_ = nullptr;
    Bytes fn_{};
    void (*thunk_)(void*, const Bytes&, Args...) = nullptr;
};

template <class... Args>
class Subject {
    static_assert(sizeof...(Args) <= 3, "a subject passes at most three values");

public:
    using Listener = Callback<Args...>;

    // Registering an equal callback again changes nothing.
    void Register(const Listener& callback) {
        if (std::find(_observers.begin(), _observers.end(), callback) == _observers.end()) {
            _observers.push_back(callback);
        }
    }
    template <class O, class C>
    void Register(O* owner, void (C::*fn)(Args...)) {
        Register(Listener(owner, fn));
    }

    // Removes the first equal callback; one that is not registered is ignored.
    void Unregister(const Listener& callback) {
        auto it = std::find(_observers.begin(), _observers.end(), callback);
        if (it != _observers.end()) _observers.erase(it);
    }
    template <class O, class C>
    void Unregister(O* owner, void (C::*fn)(Args...)) {
        Unregister(Listener(owner, fn));
    }

    // Newest first. Empty callbacks are dropped on the way. The walk covers the callbacks
    // registered when it began: one added meanwhile first runs on the next raise, and one
    // removed by an earlier listener of this raise is skipped.
    void Rise(Args... values) {
        const std::vector<Listener> walk = _observers;
        for (size_t i = walk.size(); i-- > 0;) {
            const Listener& callback = walk[i];
            auto live = std::find(_observers.begin(), _observers.end(), callback);
            if (live == _observers.end()) continue;
            if (callback.empty()) {
                _observers.erase(live);
                continue;
            }
            callback(values...);
        }
    }

    size_t Count() const { return _observers.size(); }

private:
    std::vector<Listener> _observers;
};

}  // namespace Observable
