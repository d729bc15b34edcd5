#pragma once
// The look of a car body is the renderer's material: skins name material files, and every car
// in one skin draws with the one shared material of that skin.
//
//   {"type": "Material", "color": "#d83a2e"}

#include "engine/render/material.hpp"

using Material = engine::Material;
