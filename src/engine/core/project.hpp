#pragma once
// Project settings from assets/project.json: layers, tags, which layers collide, physics step
// and gravity, solver passes and sleep, frame rate, reference resolution and the scenes.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/collision_matrix.hpp"
#include "engine/core/json.hpp"
#include "engine/core/picture_limits.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

struct Project {
    std::array<std::string, layers::kCount> layers;
    std::vector<std::string> tags;
    CollisionMatrix collisionMatrix;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    float fixedDeltaTime = 0.02f;
    // Passes of the contact solver each step: enough for a brick wall to stand and for a car to
    // come out of a hazard's way as it should.
    int solverIterations = 8;
    // A body below its sleep threshold this long goes to sleep.
    float sleepDelay = 2.0f;
    int targetFrameRate = 60;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    std::vector<std::string> scenes;
    std::string firstScene;
    JsonLimits fileLimits;
    PictureLimits pictureLimits;

    Project();
    // Throws LoadError naming the file and the JSON pointer.
    static Project Load(const std::filesystem::path& file);

    int LayerIndex(const std::string& name) const;  // -1 when no layer has that name
    bool HasTag(const std::string& tag) const;
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    // Build index of a scene path in the scene list, or -1.
    int SceneIndex(const std::string& path) const;
};

}  // namespace engine
