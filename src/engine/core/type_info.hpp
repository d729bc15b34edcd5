#pragma once
// What the engine knows of a reflected type (a component or an asset): how to create one, read it
// from authored data, copy it, which per-frame hooks it has and which operations it offers.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/value.hpp"

namespace engine {

class Object;
class ReadContext;
struct CopyContext;
struct JsonPath;

struct TypeInfo {
    std::string cppName;  // the C++ name, for types nobody registered
    bool isComponent = false;
    std::unique_ptr<Object> (*create)() = nullptr;  // null for types made only by the engine
    // Returns how many keys of `j` named fields.
    size_t (*read)(Object& target, const Json& j, ReadContext& ctx, const JsonPath& at) = nullptr;
    void (*copy)(const Object& src, Object& dst, CopyContext& ctx) = nullptr;
    void (*write)(const Object& src, Json& out) = nullptr;
    bool (*matches)(const Object& o) = nullptr;  // o is of this type or derives from it
    std::uint32_t hooks = 0;
    std::vector<std::string> fields;
    std::vector<OpInfo> operations;

    const OpInfo* FindOperation(std::string_view name) const {
        for (const OpInfo& op : operations) {
            if (op.name == name) return &op;
        }
        return nullptr;
    }
    bool HasField(std::string_view name) const {
        for (const std::string& f : fields) {
            if (f == name) return true;
        }
        return false;
    }
};

// The one TypeInfo of T, built on first use. Defined in type_of.hpp.
template <class T>
const TypeInfo& TypeOf();

std::string DemangledName(const char* mangled);

}  // namespace engine
