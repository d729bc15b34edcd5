#pragma once
// Authored callback lists: bound in scene data to a target object and one of the operations its
// type registers, raised with a typed argument. Binding errors are found when the scene loads.
//
//   "onEnter": [{"target": "@hammer", "component": "Trap", "method": "OnTargetEnter"},
//               {"target": "@door", "method": "SetActive", "arg": false},
//               {"target": "@fx", "method": "Spawn", "arg": "assets/prefabs/puff.json"},
//               {"target": "@fx", "method": "Spawn",
//                "args": ["assets/prefabs/puff.json", "@head"]}]
//
// An operation without a parameter ignores the raised value; "arg" passes the written value
// instead of the raised one, "args" the two values of a two-parameter operation. A written value
// may be an asset path for an asset parameter, and "@id" for an object parameter (the object's
// transform for a transform parameter). Operations of one name are told apart by how many
// values they take.

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/reflect.hpp"
#include "engine/core/value.hpp"

namespace engine {

struct EventBinding {
    Ref<Object> target;
    const OpInfo* op = nullptr;
    std::optional<Value> arg;
    std::optional<Value> arg2;
    // Written scene objects, held weakly: a destroyed one is passed as none.
    Ref<Object> argObject;
    Ref<Object> arg2Object;
};

namespace detail {
// Reads one binding; the target is resolved once the whole file is read.
void ReadBinding(const Json& j, EventBinding& out, ValueKind raisedKind, ReadContext& ctx,
                 const JsonPath& at);
void InvokeBinding(const EventBinding& b, const Value& raised);
}  // namespace detail

template <class... Args>
class Event {
    static_assert(sizeof...(Args) <= 1, "authored callback lists carry at most one argument");

public:
    // Raising an empty list does nothing.
    void Invoke(Args... args) const {
        if (bindings_.empty() && listeners_.empty()) return;
        Value raised;
        if constexpr (sizeof...(Args) == 1) raised = (ArgTraits<Args>::To(args), ...);
        const std::vector<EventBinding> bindings = bindings_;
        for (const EventBinding& b : bindings)
            detail::InvokeBinding(b, raised);
        const auto listeners = listeners_;
        for (const auto& [id, fn] : listeners)
            fn(args...);
    }
    // Listeners added from code run after the authored bindings.
    int AddListener(std::function<void(Args...)> fn) {
        listeners_.emplace_back(++lastId_, std::move(fn));
        return lastId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t GetPersistentEventCount() const { return bindings_.size(); }
    const std::vector<EventBinding>& bindings() const { return bindings_; }
    void AddBinding(EventBinding b) { bindings_.push_back(std::move(b)); }

    static constexpr ValueKind raisedKind() {
        if constexpr (sizeof...(Args) == 0) {
            return ValueKind::None;
        } else {
            return (ArgTraits<Args>::kind, ...);
        }
    }

private:
    template <class, class>
    friend struct FieldTraits;
    std::vector<EventBinding> bindings_;
    std::vector<std::pair<int, std::function<void(Args...)>>> listeners_;
    int lastId_ = 0;
};

template <class... Args>
struct FieldTraits<Event<Args...>> {
    static void Read(const Json& j, Event<Args...>& out, ReadContext& ctx, const JsonPath& at) {
        if (!j.is_array()) detail::WrongType(ctx, at, "an array of bindings", j);
        out.bindings_.clear();
        out.bindings_.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            detail::ReadBinding(j[i], out.bindings_[i], Event<Args...>::raisedKind(), ctx,
                                at.Index(static_cast<long>(i)));
        }
    }
    // Bindings are authored data and are copied; listeners added from code are not.
    static void Copy(const Event<Args...>& src, Event<Args...>& dst, CopyContext& ctx) {
        dst.bindings_ = src.bindings_;
        for (EventBinding& b : dst.bindings_) {
            b.target = Ref<Object>(ctx.Map(b.target.object()));
            if (b.argObject) b.argObject = Ref<Object>(ctx.Map(b.argObject.object()));
            if (b.arg2Object) b.arg2Object = Ref<Object>(ctx.Map(b.arg2Object.object()));
        }
    }
    static Json Write(const Event<Args...>& e) {
        Json a = Json::array();
        for (const EventBinding& b : e.bindings()) {
            a.push_back(Json{{"method", b.op ? b.op->name : ""}});
        }
        return a;
    }
};

}  // namespace engine
