/*
 * Reads event bindings from JSON and calls them when an event is raised. ReadBinding checks the
 * written keys at once, but picks the operation and converts the arguments in a deferred step,
 * because both depend on what the target turns out to be. That step fills the EventBinding, and
 * InvokeBinding later hands the operation either the written arguments or the raised value.
 * Deferred steps keep a plain pointer to the binding, so it must not move or die before they have
 * run.
 */
#include "engine/core/event.hpp"

#include <cmath>
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

namespace engine {

namespace {

// Operations callable on any game object.
const std::vector<OpInfo>& GameObjectOperations() {
    // Built once and kept for the whole run, because bindings store pointers to entries of this
    // list.
    static const std::vector<OpInfo> ops = [] {
        OpInfo setActive;
        setActive.name = "SetActive";
        setActive.argKind = ValueKind::Bool;
        setActive.invoke = [](Object& target, const Value& arg) {
            auto* go = dynamic_cast<GameObject*>(&target);
            // Answering false makes InvokeBinding log that the call did not happen.
            if (!go || !std::holds_alternative<bool>(arg)) return false;
            go->SetActive(std::get<bool>(arg));
            return true;
        };
        setActive.accepts = [](const Value& arg) { return std::holds_alternative<bool>(arg); };
        return std::vector<OpInfo>{setActive};
    }();
    return ops;
}

// Gives nullopt when the JSON does not fit the kind, and the caller words the error. Asset and
// Object also end there, as ReadBinding handles those two itself.
std::optional<Value> ReadArg(const Json& j, ValueKind kind) {
    switch (kind) {
        case ValueKind::Bool:
            if (j.is_boolean()) return Value(j.get<bool>());
            break;
        case ValueKind::Int:
            // Unsigned numbers are kept out of this test because a huge one would wrap when read
            // as signed: 18446744073709551615 would turn into -1 and pass the range. The next test
            // takes them, up to 2147483647.
            if (j.is_number_integer() && !j.is_number_unsigned() &&
                j.get<std::int64_t>() >= INT32_MIN && j.get<std::int64_t>() <= INT32_MAX)
                return Value(j.get<int>());
            if (j.is_number_unsigned() && j.get<std::uint64_t>() <= INT32_MAX)
                return Value(j.get<int>());
            break;
        case ValueKind::Float:
            // A double beyond a float would reach the game as infinity.
            if (j.is_number() && std::isfinite(j.get<float>())) return Value(j.get<float>());
            break;
        case ValueKind::String:
            if (j.is_string()) return Value(j.get<std::string>());
            break;
        case ValueKind::Vector3:
            if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() &&
                j[2].is_number()) {
                return Value(Vector3{j[0].get<float>(), j[1].get<float>(), j[2].get<float>()});
            }
            break;
        default:
            break;
    }
    return std::nullopt;
}

// A place in the file kept beyond the read, for errors found once references resolve.
class KeptPath {
public:
    // A JsonPath is a chain of links to parents that may live on the stack of the reading code, so
    // the steps are copied out. The walk runs from leaf to root, and inserting at the front leaves
    // the root first.
    explicit KeptPath(const JsonPath& at) {
        for (const JsonPath* p = &at; p; p = p->parent)
            steps_.insert(steps_.begin(), {std::string(p->key), p->index});
    }
    // Calls `f` with the place as a path.
    template <class F>
    auto With(F&& f) const {
        std::vector<JsonPath> chain;
        // Each link points at the element before it, so the vector must not reallocate while the
        // chain grows.
        chain.reserve(steps_.size());
        for (const auto& [key, index] : steps_)
            chain.push_back(JsonPath{chain.empty() ? nullptr : &chain.back(), key, index});
        // The path points into the local chain, so f must not keep it after returning.
        return f(chain.empty() ? JsonPath{} : chain.back());
    }

private:
    std::vector<std::pair<std::string, long>> steps_;
};

}  // namespace

namespace detail {

// Works in two stages. The first rejects wrong shapes, unknown keys and unknown component types
// with their place in the file; the second runs once the target is resolved and reports a problem
// by returning its text, with an empty string for success.
void ReadBinding(const Json& j, EventBinding& out, ValueKind raisedKind, ReadContext& ctx,
                 const JsonPath& at) {
    if (!j.is_object()) WrongType(ctx, at, "a binding object", j);
    std::string componentName;
    std::string method;
    const Json* arg = nullptr;
    const Json* args = nullptr;
    const Json* target = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const JsonPath keyAt = at.Key(key);
        if (key == "target") {
            target = &it.value();
        } else if (key == "component") {
            if (!it->is_string()) WrongType(ctx, keyAt, "a type name", *it);
            componentName = it->get<std::string>();
            // Checked now, so the error points at this key and the deferred step can use the type
            // without a null test.
            if (!ctx.registry().Find(componentName)) {
                ctx.Fail(keyAt, "unknown component type \"" + componentName + "\"");
            }
        } else if (key == "method") {
            if (!it->is_string()) WrongType(ctx, keyAt, "an operation name", *it);
            method = it->get<std::string>();
        } else if (key == "arg") {
            arg = &it.value();
        } else if (key == "args") {
            if (!it->is_array() || it->size() != 2) WrongType(ctx, keyAt, "two values", *it);
            args = &it.value();
        } else {
            ctx.Fail(keyAt, "unknown key \"" + key + "\" of a binding");
        }
    }
    if (!target) ctx.Fail(at, "a binding needs a \"target\"");
    if (method.empty()) ctx.Fail(at, "a binding needs a \"method\"");
    if (arg && args) ctx.Fail(at, "a binding has \"arg\" or \"args\", not both");
    const std::string reference = CheckReferenceText(ctx, at.Key("target"), *target);
    // The values written, with where each one was written.
    std::vector<std::pair<Json, KeptPath>> written;
    // Values are copied together with their places, since arg and args point into j and at is the
    // caller's, while the step that uses them may run after both are gone.
    if (arg) written.emplace_back(*arg, KeptPath(at.Key("arg")));
    if (args) {
        const JsonPath argsAt = at.Key("args");
        for (int i = 0; i < 2; ++i)
            written.emplace_back((*args)[static_cast<size_t>(i)], KeptPath(argsAt.Index(i)));
    }
    const int arity = static_cast<int>(written.size());
    const Registry* registry = &ctx.registry();
    ReadContext* context = &ctx;  // the reader outlives its deferred references
    EventBinding* field = &out;
    // Captures by value: strings and written values are copied, while registry, context and field
    // are pointers whose objects must still exist when this runs.
    ctx.DeferReference(at.Key("target"), reference, [=](Object& resolved) -> std::string {
        Object* targetObject = &resolved;
        const std::vector<OpInfo>* ops = nullptr;
        std::string typeName;
        auto* go = dynamic_cast<GameObject*>(&resolved);
        if (!componentName.empty()) {
            const TypeInfo* type = registry->Find(componentName);
            // With "component" given, the target only leads to a game object, so a reference to
            // one component can select another on the same object. The first match in component
            // order is taken.
            GameObject* host = go ? go : &dynamic_cast<Component&>(resolved).gameObject();
            targetObject = nullptr;
            for (size_t i = 0; i < host->componentCount(); ++i) {
                if (type->matches(*host->componentAt(i))) {
                    targetObject = host->componentAt(i);
                    break;
                }
            }
            if (!targetObject) return "the target has no " + componentName;
            ops = &type->operations;
            typeName = componentName;
        } else if (go) {
            // A game object named without "component" offers just the built-in operations, not
            // those of its components.
            ops = &GameObjectOperations();
            typeName = "GameObject";
        } else {
            auto& c = dynamic_cast<Component&>(resolved);
            ops = &c.type().operations;
            typeName = registry->NameOf(c.type());
        }
        // Among the operations of that name, the one taking as many values as are written;
        // with none written, one that takes nothing or the raised value.
        const OpInfo* op = nullptr;
        const OpInfo* named = nullptr;
        for (const OpInfo& o : *ops) {
            if (o.name != method) continue;
            named = &o;
            // An operation that takes the raised value beats one of the same name that takes
            // nothing. If the event raises a Float and nothing is written, an overload with one
            // Float wins over the empty one, whichever is listed first. With a value written, the
            // count alone decides here and its kind is checked below.
            const bool fits = arity > 0
                                  ? o.arity() == arity
                                  : o.arity() == 0 || (o.arity() == 1 && o.argKind == raisedKind);
            if (fits && (!op || o.arity() > op->arity())) op = &o;
        }
        // named tells a method that does not exist from one whose overloads do not fit, so each
        // gets its own message.
        if (!named) return typeName + " has no bindable operation \"" + method + "\"";
        if (!op && arity == 0) {
            if (named->arity() == 2) return "\"" + method + "\" takes two values in \"args\"";
            return "\"" + method + "\" takes " + ValueKindName(named->argKind) +
                   " but the list passes " + ValueKindName(raisedKind);
        }
        if (!op && arity == 1) return "\"" + method + "\" takes no argument";
        if (!op) return "\"" + method + "\" takes no two values";
        field->target = Ref<Object>(targetObject);
        // The binding keeps a pointer into the operation list, so that list must neither change
        // nor go away while the binding is in use.
        field->op = op;
        for (int i = 0; i < arity; ++i) {
            const Json& value = written[static_cast<size_t>(i)].first;
            const KeptPath& valueAt = written[static_cast<size_t>(i)].second;
            const ValueKind kind = i == 0 ? op->argKind : op->argKind2;
            const auto& accepts = i == 0 ? op->accepts : op->accepts2;
            std::optional<Value>& slot = i == 0 ? field->arg : field->arg2;
            // Put together up front because the deferred object check below needs a copy of it
            // too.
            const std::string must = "\"" + std::string(arity == 1 ? "arg" : "args") +
                                     "\" must be " + ValueKindName(kind) + " for \"" + method +
                                     "\"";
            if (kind == ValueKind::Asset) {
                if (!value.is_string()) return must;
                // Fails the load itself, naming the path, when there is no such asset.
                Value asset = valueAt.With([&](const JsonPath& p) {
                    return context->LoadAsset(p, value.get<std::string>());
                });
                if (accepts && !accepts(asset)) return must + ", not that asset";
                slot = std::move(asset);
            } else if (kind == ValueKind::Object) {
                // Scene objects are written as references starting with '@'; other text is turned
                // down before anything is deferred.
                if (!value.is_string() || value.get<std::string>().rfind('@', 0) != 0) return must;
                // The null pointer is a marker. It makes the slot count as written, so
                // InvokeBinding fetches the object from argObject or arg2Object instead of passing
                // the raised value.
                slot.emplace(std::in_place_type<Object*>, nullptr);  // the object, when raised
                // The object is known once every object of the file exists.
                valueAt.With([&](const JsonPath& p) {
                    // Deferred from inside a deferred step, so field must stay in place until this
                    // second step has run as well.
                    context->DeferReference(
                        p, value.get<std::string>(),
                        [field, i, accepts, must](Object& object) -> std::string {
                            Object* passed = &object;
                            // The named object is passed as it is when the operation accepts it.
                            // Otherwise the transform of its game object is tried, so a reference
                            // to a game object or to another of its components can serve an
                            // operation that wants a Transform.
                            if (accepts && !accepts(Value(passed))) {
                                auto* go = dynamic_cast<GameObject*>(&object);
                                if (!go) {
                                    go = dynamic_cast<Component*>(&object)
                                             ? &static_cast<Component&>(object).gameObject()
                                             : nullptr;
                                }
                                passed = go ? &go->transform() : nullptr;
                                if (!passed || !accepts(Value(passed)))
                                    return must + " of its kind";
                            }
                            (i == 0 ? field->argObject : field->arg2Object) = Ref<Object>(passed);
                            return {};
                        });
                });
            } else {
                std::optional<Value> v = ReadArg(value, kind);
                if (!v) return must;
                slot = std::move(v);
            }
        }
        return {};
    });
}

// Does nothing when the target is gone or no operation was bound. Otherwise a written argument
// takes precedence over the raised value.
void InvokeBinding(const EventBinding& b, const Value& raised) {
    Object* target = b.target.object();
    if (!target || !b.op) return;
    // A written scene object goes as itself, or as none once destroyed.
    auto written = [](const std::optional<Value>& v, const Ref<Object>& object) {
        // Dereferences v unchecked, so callers first test that the argument is present.
        return std::holds_alternative<Object*>(*v) ? Value(object.object()) : *v;
    };
    bool called = false;
    if (b.op->arity() == 2) {
        // Both values must be present, as a raised value cannot fill in for either of them.
        called = b.arg && b.arg2 &&
                 b.op->invoke2(*target, written(b.arg, b.argObject), written(b.arg2, b.arg2Object));
    } else {
        // An operation that takes nothing comes this way too and is handed the raised value all
        // the same.
        called = b.op->invoke(*target, b.arg ? written(b.arg, b.argObject) : raised);
    }
    if (!called) {
        log::Warning("callback {} on '{}' was not called: the argument is not of its kind",
                     b.op->name, target->name());
    }
}

}  // namespace detail
}  // namespace engine
