#pragma once
// A picture for the screens, such as a skin's icon, is the engine's sprite.
//
//   {"type": "Sprite", "texture": "skins/icons/red.png"}

#include "engine/render/sprite.hpp"

using Sprite = engine::Sprite;
