#pragma once
// A multicast callback list: handlers run in registration order over a snapshot taken when the
// raise begins, so handlers added meanwhile first run on the next raise. The same handler may be
// registered more than once and then runs once per registration; Unregister removes the most
// recent registration of that handler and ignores one that is not registered.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace engine {

template <class... Args>
class Action {
public:
    // A member function of an object.
    template <class C>
    void Register(C* owner, void (C::*fn)(Args...)) {
        entries_.push_back(Entry{MakeKey(owner, fn), &MemberThunk<C>, nullptr});
    }
    template <class C>
    void Unregister(C* owner, void (C::*fn)(Args...)) {
        Remove(MakeKey(owner, fn));
    }
    // A free function.
    void Register(void (*fn)(Args...)) {
        entries_.push_back(Entry{MakeKey(nullptr, fn), &FreeThunk, nullptr});
    }
    void Unregister(void (*fn)(Args...)) { Remove(MakeKey(nullptr, fn)); }
    // Any callable, named by an owner and a key of the caller's choice.
    void Register(const void* owner, const void* key, std::function<void(Args...)> fn) {
        entries_.push_back(Entry{MakeKey(owner, key), &FunctionThunk,
                                 std::make_shared<std::function<void(Args...)>>(std::move(fn))});
    }
    void Unregister(const void* owner, const void* key) { Remove(MakeKey(owner, key)); }

    // Nothing happens when the list is empty.
    void Raise(Args... args) const {
        if (entries_.empty()) return;
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot)
            e.thunk(e, args...);
    }

    size_t count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    struct Key {
        const void* owner = nullptr;
        const std::type_info* kind = nullptr;
        std::array<unsigned char, 16> fn{};
        bool operator==(const Key& o) const {
            return owner == o.owner && *kind == *o.kind && fn == o.fn;
        }
    };
    struct Entry {
        Key key;
        void (*thunk)(const Entry&, Args...);
        std::shared_ptr<std::function<void(Args...)>> function;
    };

    template <class F>
    static Key MakeKey(const void* owner, F fn) {
        static_assert(sizeof(F) <= 16, "callable pointer too large for a handler key");
        Key k;
        k.owner = owner;
        k.kind = &typeid(F);
        std::memcpy(k.fn.data(), &fn, sizeof(F));
        return k;
    }
    template <class C>
    static void MemberThunk(const Entry& e, Args... args) {
        void (C::*fn)(Args...);
        std::memcpy(&fn, e.key.fn.data(), sizeof(fn));
        (static_cast<C*>(const_cast<void*>(e.key.owner))->*fn)(args...);
    }
    static void FreeThunk(const Entry& e, Args... args) {
        void (*fn)(Args...);
        std::memcpy(&fn, e.key.fn.data(), sizeof(fn));
        fn(args...);
    }
    static void FunctionThunk(const Entry& e, Args... args) { (*e.function)(args...); }

    void Remove(const Key& key) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->key == key) {
                entries_.erase(std::next(it).base());
                return;
            }
        }
    }

    std::vector<Entry> entries_;
};

}  // namespace engine
