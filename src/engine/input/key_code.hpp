/*
 * Lists the keys and gives each its text name, so code that writes or parses keys can walk one
 * table.
 */
#pragma once
// The keys the game listens to. A phone's back key arrives as Escape.

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/reflect.hpp"

namespace engine {

// None comes first, so a zero-initialised KeyCode means no key.
enum class KeyCode {
    None,
    Escape,
    R,
    F12,
    Space,
    Return,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow
};

// A key added to the enum needs a pair here too, or it cannot be found by name in JSON.
template <>
struct EnumNames<KeyCode> {
    static constexpr std::array names{
        std::pair{std::string_view("None"), KeyCode::None},
        std::pair{std::string_view("Escape"), KeyCode::Escape},
        std::pair{std::string_view("R"), KeyCode::R},
        std::pair{std::string_view("F12"), KeyCode::F12},
        std::pair{std::string_view("Space"), KeyCode::Space},
        std::pair{std::string_view("Return"), KeyCode::Return},
        std::pair{std::string_view("LeftArrow"), KeyCode::LeftArrow},
        std::pair{std::string_view("RightArrow"), KeyCode::RightArrow},
        std::pair{std::string_view("UpArrow"), KeyCode::UpArrow},
        std::pair{std::string_view("DownArrow"), KeyCode::DownArrow},
    };
};

}  // namespace engine
