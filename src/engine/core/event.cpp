#include "engine/core/event.hpp"

#include <cmath>
#include <cstdint>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

namespace engine {

namespace {

// Operations callable on any game object.
const std::vector<OpInfo>& GameObjectOperations() {
    static const std::vector<OpInfo> ops = {
        OpInfo{"SetActive", ValueKind::Bool,
               [](Object& target, const Value& arg) {
                   auto* go = dynamic_cast<GameObject*>(&target);
                   if (!go || !std::holds_alternative<bool>(arg)) return false;
                   go->SetActive(std::get<bool>(arg));
                   return true;
               }},
    };
    return ops;
}

std::optional<Value> ReadArg(const Json& j, ValueKind kind) {
    switch (kind) {
        case ValueKind::Bool:
            if (j.is_boolean()) return Value(j.get<bool>());
            break;
        case ValueKind::Int:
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

}  // namespace

namespace detail {

void ReadBinding(const Json& j, EventBinding& out, ValueKind raisedKind, ReadContext& ctx,
                 const JsonPath& at) {
    if (!j.is_object()) WrongType(ctx, at, "a binding object", j);
    std::string componentName;
    std::string method;
    const Json* arg = nullptr;
    const Json* target = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const JsonPath keyAt = at.Key(key);
        if (key == "target") {
            target = &it.value();
        } else if (key == "component") {
            if (!it->is_string()) WrongType(ctx, keyAt, "a type name", *it);
            componentName = it->get<std::string>();
            if (!ctx.registry().Find(componentName)) {
                ctx.Fail(keyAt, "unknown component type \"" + componentName + "\"");
            }
        } else if (key == "method") {
            if (!it->is_string()) WrongType(ctx, keyAt, "an operation name", *it);
            method = it->get<std::string>();
        } else if (key == "arg") {
            arg = &it.value();
        } else {
            ctx.Fail(keyAt, "unknown key \"" + key + "\" of a binding");
        }
    }
    if (!target) ctx.Fail(at, "a binding needs a \"target\"");
    if (method.empty()) ctx.Fail(at, "a binding needs a \"method\"");
    const std::string reference = CheckReferenceText(ctx, at.Key("target"), *target);
    std::optional<Json> argCopy;
    if (arg) argCopy = *arg;
    const Registry* registry = &ctx.registry();
    EventBinding* field = &out;
    ctx.DeferReference(at.Key("target"), reference, [=](Object& resolved) -> std::string {
        Object* targetObject = &resolved;
        const std::vector<OpInfo>* ops = nullptr;
        std::string typeName;
        auto* go = dynamic_cast<GameObject*>(&resolved);
        if (!componentName.empty()) {
            const TypeInfo* type = registry->Find(componentName);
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
            ops = &GameObjectOperations();
            typeName = "GameObject";
        } else {
            auto& c = dynamic_cast<Component&>(resolved);
            ops = &c.type().operations;
            typeName = registry->NameOf(c.type());
        }
        const OpInfo* op = nullptr;
        for (const OpInfo& o : *ops) {
            if (o.name == method) op = &o;
        }
        if (!op) return typeName + " has no bindable operation \"" + method + "\"";
        if (argCopy) {
            if (op->argKind == ValueKind::None) {
                return "\"" + method + "\" takes no argument";
            }
            std::optional<Value> v = ReadArg(*argCopy, op->argKind);
            if (!v) {
                return std::string("\"arg\" must be ") + ValueKindName(op->argKind) + " for \"" +
                       method + "\"";
            }
            field->arg = std::move(v);
        } else if (op->argKind != ValueKind::None && op->argKind != raisedKind) {
            return "\"" + method + "\" takes " + ValueKindName(op->argKind) +
                   " but the list passes " + ValueKindName(raisedKind);
        }
        field->target = Ref<Object>(targetObject);
        field->op = op;
        return {};
    });
}

void InvokeBinding(const EventBinding& b, const Value& raised) {
    Object* target = b.target.object();
    if (!target || !b.op) return;
    const Value& arg = b.arg ? *b.arg : raised;
    if (!b.op->invoke(*target, arg)) {
        log::Warning("callback {} on '{}' was not called: the argument is not of its kind",
                     b.op->name, target->name());
    }
}

}  // namespace detail
}  // namespace engine
