/*
 * Maps authored type names to TypeInfo records and back, and rewrites mangled C++ names in the
 * dotted form that authored data uses. Add fills both maps, Find answers from the name side with
 * null for an unknown name, and NameOf answers from the type side. Both maps hold addresses, so a
 * TypeInfo must outlive the registry it is added to.
 */
#include "engine/core/registry.hpp"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/core/mesh.hpp"
#include "engine/core/transform.hpp"

namespace engine {

std::string DemangledName(const char* mangled) {
    int status = 0;
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // When demangling fails the mangled text is used as it stands. free accepts null, so both
    // outcomes share one path.
    const std::string raw = status == 0 && text ? text : mangled;
    std::free(text);
    // Shown the way authored data names types.
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // Both colons are consumed: "engine::Mesh" becomes "engine.Mesh", while a single colon is
        // kept.
        if (raw[i] == ':' && i + 1 < raw.size() && raw[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += raw[i];
        }
    }
    return out;
}

void Registry::Add(const std::string& name, const TypeInfo& type) {
    // Adding the same type again under its name passes this test and changes nothing.
    if (auto it = byName_.find(name); it != byName_.end() && it->second != &type) {
        // Two types under one name would make authored data mean whichever came last.
        log::Error("type name \"{}\" is registered twice, for {} and {}; keeping the first", name,
                   it->second->cppName, type.cppName);
        return;
    }
    byName_[name] = &type;
    names_[&type] = name;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const std::string& Registry::NameOf(const TypeInfo& type) const {
    auto it = names_.find(&type);
    return it == names_.end() ? type.cppName : it->second;
}

std::vector<std::string> Registry::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, type] : byName_)
        out.push_back(name);
    return out;
}

void RegisterCoreTypes(Registry& registry) {
    registry.Register<Transform>("Transform");
    registry.Register<Mesh>("Mesh");
}

}  // namespace engine
