// Scenes and prefabs: any bytes give a loaded scene or one LoadError, never a crash.

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Folder folder;
    static engine::Registry registry;
    const std::string_view text = fuzz::Text(data, size);
    // The input is the scene, and also the prefab that a scene object may name.
    folder.Write("scenes/fuzz.json", text);
    folder.Write("prefabs/fuzz.json", text);
    engine::log::Capture quiet;
    engine::World world(registry, engine::Project{},
                        engine::WorldOptions{.assetsRoot = folder.root()});
    if (world.LoadScene("scenes/fuzz.json").ok()) world.Step(1.0 / 60.0);
    return 0;
}
