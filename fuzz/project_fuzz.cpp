// The project file: settings or one LoadError naming the setting, never a crash.

#include "engine/core/json.hpp"
#include "engine/core/project.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Folder folder;
    folder.Write("project.json", fuzz::Text(data, size));
    try {
        engine::Project::Load(folder.root() / "project.json");
    } catch (const engine::LoadError&) {
    }
    return 0;
}
