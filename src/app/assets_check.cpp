/*
 * Walks the assets folder once, sorting what it finds into JSON files and pictures, then loads
 * each through the engine's own loaders in a single world. Load failures go through one lambda
 * that counts each bad file once, while text problems are logged and counted apart. The levels'
 * own check runs last and feeds the same failure count. Either count above zero makes the exit
 * code Failed.
 */
#include "app/assets_check.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene_builder.hpp"
#include "engine/core/world.hpp"
#include "engine/render/image.hpp"
#include "game/levels/level_builder.hpp"
#include "game/localisation/localisation_check.hpp"

namespace app {

namespace {

// The files the game decodes as pictures.
bool IsPicture(const std::filesystem::path& file) {
    // Lower-cased first, so "Icon.PNG" counts as a picture too. The lambda takes unsigned char
    // because std::tolower is undefined for negative values, which a plain char can hold.
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* known : {".png", ".jpg", ".jpeg", ".bmp", ".gif", ".tga"})
        if (extension == known) return true;
    return false;
}

}  // namespace

ExitCode CheckAssets(const std::filesystem::path& assetsDir, const engine::Registry& registry,
                     engine::Project project) {
    engine::WorldOptions options;
    options.assetsRoot = assetsDir;
    engine::World world(registry, std::move(project), options);

    std::vector<std::string> files, pictures;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(assetsDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        // Relative and with forward slashes on every platform, since the prefix tests below and
        // the asset loader work on this form.
        const std::string rel = it->path().lexically_relative(assetsDir).generic_string();
        if (IsPicture(it->path())) pictures.push_back(rel);
        if (it->path().extension() != ".json") continue;
        // Level descriptions and the themes they name are the builder's input, checked below
        // through their builds.
        if (rel != "project.json" && rel != "levels/themes.json" &&
            rel.rfind("levels/src/", 0) != 0)
            files.push_back(rel);
    }
    // Directory iteration has no set order; sorting makes the log come out the same on every
    // machine.
    std::sort(files.begin(), files.end());
    std::sort(pictures.begin(), pictures.end());

    int failures = 0;
    // A bad file that many others use is named and counted once, not once for each user.
    std::set<std::string> bad;
    // The first argument is the key for counting, the second the text logged. If three scenes fail
    // on one prefab and the error names that prefab, it is logged once and failures rises by 1.
    const auto fail = [&](const std::string& file, const std::string& line) {
        if (!bad.insert(file).second) return;
        engine::log::Error("{}", line);
        ++failures;
    };
    // Texts: labels naming sections some language lacks, documents that differ from the first.
    int textProblems = 0;
    const auto report = [&](const std::vector<std::string>& problems) {
        for (const std::string& p : problems)
            engine::log::Error("{}", p);
        textProblems += static_cast<int>(problems.size());
    };
    for (const std::string& rel : files) {
        try {
            // rfind with position 0 can match only at the start, so this is a prefix test. Scenes
            // are read into their object trees to check labels; other files go through the asset
            // loader.
            if (rel.rfind("scenes/", 0) == 0) {
                const auto scene = engine::SceneBuilder::ReadScene(world, rel);
                for (const auto& root : scene->roots)
                    report(LocalisationCheck::CheckLabels(*root, rel));
                continue;
            }
            const std::shared_ptr<engine::Object> asset = world.assets().Load(rel);
            // The loader returns the base type, so the casts pick out the kinds that carry texts.
            // For other kinds, loading without an error is the whole check.
            if (const auto* prefab = dynamic_cast<const engine::Prefab*>(asset.get()))
                report(LocalisationCheck::CheckLabels(prefab->root(), rel));
            if (const auto* controller = dynamic_cast<const LanguageController*>(asset.get()))
                report(LocalisationCheck::CheckDocuments(*controller, rel));
        } catch (const engine::LoadError& e) {
            // Keyed by the file the error names, which need not be the one being loaded here.
            fail(e.file, e.what());
        }
    }
    // Every picture is decoded as the game would decode it, within the project's limits.
    for (const std::string& rel : pictures) {
        std::string error;
        if (engine::Image::Load(assetsDir / rel, world.project().pictureLimits, error).empty())
            fail(rel, error);
    }
    // These problems come as plain text with no separate file name, so the message is its own key
    // and only identical messages merge.
    for (const std::string& problem : levels::CheckBuilt(assetsDir))
        fail(problem, problem);
    std::printf("assets check: %zu files, %zu pictures, %d bad, %d text problems\n", files.size(),
                pictures.size(), failures, textProblems);
    return failures || textProblems ? ExitCode::Failed : ExitCode::Ok;
}

}  // namespace app
