#include "app/assets_check.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene_builder.hpp"
#include "engine/core/world.hpp"
#include "game/localisation/localisation_check.hpp"
#include "level_builder.hpp"

namespace app {

int CheckAssets(const std::filesystem::path& assetsDir, const engine::Registry& registry,
                engine::Project project) {
    engine::WorldOptions options;
    options.assetsRoot = assetsDir;
    engine::World world(registry, std::move(project), options);

    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(assetsDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        const std::string rel = it->path().lexically_relative(assetsDir).generic_string();
        // Level descriptions and the themes they name are the builder's input, checked below
        // through their builds.
        if (rel != "project.json" && rel != "levels/themes.json" &&
            rel.rfind("levels/src/", 0) != 0)
            files.push_back(rel);
    }
    std::sort(files.begin(), files.end());

    int failures = 0;
    // Texts: labels naming sections some language lacks, documents that differ from the first.
    int textProblems = 0;
    const auto report = [&](const std::vector<std::string>& problems) {
        for (const std::string& p : problems)
            engine::log::Error("{}", p);
        textProblems += static_cast<int>(problems.size());
    };
    for (const std::string& rel : files) {
        try {
            if (rel.rfind("scenes/", 0) == 0) {
                const auto scene = engine::SceneBuilder::ReadScene(world, rel);
                for (const auto& root : scene->roots)
                    report(LocalisationCheck::CheckLabels(*root, rel));
                continue;
            }
            const std::shared_ptr<engine::Object> asset = world.assets().Load(rel);
            if (const auto* prefab = dynamic_cast<const engine::Prefab*>(asset.get()))
                report(LocalisationCheck::CheckLabels(prefab->root(), rel));
            if (const auto* controller = dynamic_cast<const LanguageController*>(asset.get()))
                report(LocalisationCheck::CheckDocuments(*controller, rel));
        } catch (const engine::LoadError& e) {
            engine::log::Error("{}", e.what());
            ++failures;
        }
    }
    for (const std::string& problem : levels::CheckBuilt(assetsDir)) {
        engine::log::Error("{}", problem);
        ++failures;
    }
    std::printf("assets check: %zu files, %d bad, %d text problems\n", files.size(), failures,
                textProblems);
    return failures || textProblems ? 1 : 0;
}

}  // namespace app
