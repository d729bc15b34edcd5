// Asset files: a loaded asset or one LoadError, never a crash.

#include "engine/core/asset_database.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The folder and registry last for the whole process, while each input gets a new world, so no
    // loaded state carries over.
    static fuzz::Folder folder;
    static engine::Registry registry;
    folder.Write("things/fuzz.json", fuzz::Text(data, size));
    engine::log::Capture quiet;
    engine::World world(registry, engine::Project{},
                        engine::WorldOptions{.assetsRoot = folder.root()});
    // Only LoadError is an accepted refusal; another exception type escapes and ends the run as a
    // crash.
    try {
        world.assets().Load("things/fuzz.json");
    } catch (const engine::LoadError&) {
    }
    return 0;
}
