/*
 * Maps each value kind to an English phrase, article included, that can be dropped into a message.
 */
#include "engine/core/value.hpp"

namespace engine {

const char* ValueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::None:
            return "no argument";
        case ValueKind::Bool:
            return "a boolean";
        case ValueKind::Int:
            return "an integer";
        case ValueKind::Float:
            return "a number";
        case ValueKind::String:
            return "a string";
        case ValueKind::Vector3:
            return "a vector";
        case ValueKind::Object:
            return "an object";
        case ValueKind::Asset:
            return "an asset";
    }
    // Reached only by a number cast to ValueKind that matches no enumerator.
    return "?";
}

}  // namespace engine
