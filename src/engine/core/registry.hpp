#pragma once
// The one place that knows type names: maps the names used in authored data (full names,
// namespaces joined with '.') to component and asset types.

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/type_of.hpp"

namespace engine {

class Registry {
public:
    template <class T>
    void Register(const std::string& name) {
        Add(name, TypeOf<T>());
    }
    void Add(const std::string& name, const TypeInfo& type);

    const TypeInfo* Find(std::string_view name) const;
    // The registered name, or the C++ name of a type nobody registered.
    const std::string& NameOf(const TypeInfo& type) const;
    template <class T>
    const std::string& NameOf() const {
        return NameOf(TypeOf<T>());
    }
    std::vector<std::string> Names() const;

private:
    std::map<std::string, const TypeInfo*, std::less<>> byName_;
    std::unordered_map<const TypeInfo*, std::string> names_;
};

// Registers the engine's own core types.
void RegisterCoreTypes(Registry& registry);

}  // namespace engine
