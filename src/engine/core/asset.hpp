#pragma once
// Base of authored data assets (skins, level lists, settings): plain reflected fields, loaded
// once from a JSON file with a "type" and shared by everything that names the file.

#include "engine/core/object.hpp"

namespace engine {

class Asset : public Object {
public:
    std::string KindName() const override { return "Asset"; }
};

template <class T>
using AssetRef = std::shared_ptr<T>;

}  // namespace engine
