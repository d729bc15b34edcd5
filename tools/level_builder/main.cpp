// level-builder [ASSETS_DIR] [--check]: builds every level description under
// ASSETS_DIR/levels/src into its scene and ground mesh; with --check only reports the built
// files that are missing or out of date, and exits 1 if there are any.

#include <cstdio>
#include <cstring>
#include <fstream>

#include "game/levels/level_builder.hpp"

int main(int argc, char** argv) {
    std::filesystem::path assets = "assets";
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: level-builder [ASSETS_DIR] [--check]\n");
            return 2;
        } else {
            assets = argv[i];
        }
    }
    if (check) {
        const std::vector<std::string> problems = levels::CheckBuilt(assets);
        for (const std::string& p : problems)
            std::fprintf(stderr, "%s\n", p.c_str());
        return problems.empty() ? 0 : 1;
    }
    try {
        for (const levels::BuiltFile& f : levels::BuildAll(assets)) {
            const std::filesystem::path out = assets / f.path;
            std::filesystem::create_directories(out.parent_path());
            std::ofstream(out, std::ios::binary) << f.text;
            std::printf("%s\n", f.path.c_str());
        }
    } catch (const levels::BuildError& e) {
        std::fprintf(stderr, "level-builder: %s\n", e.what());
        return 1;
    }
    return 0;
}
