// The order of the game's libraries, as docs/layers.md writes it, against every include of the
// sources: each include points down the layers (app, game, sdk, engine), down the game's own
// order, and never from the game into the tools or from the tools into the app.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using Order = std::map<std::string, std::set<std::string>>;

// A file that cannot be opened gives an empty text. For the document this leads to an empty order,
// which the size check in the first test catches.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "layers" block of the document: each library and those it stands on directly, closed
// over so that each library maps to everything below it.
Order ReadOrder(const std::string& doc) {
    Order order;
    // The opening fence with its line break is 10 characters long, hence the offsets of 10 below.
    const auto start = doc.find("```layers\n");
    if (start == std::string::npos) return order;
    std::istringstream lines(doc.substr(start + 10, doc.find("```", start + 10) - start - 10));
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream below(line.substr(colon + 1));
        // The entry is made even when nothing follows the colon, so "foundation:" becomes a known
        // library with an empty set.
        std::set<std::string>& set = order[line.substr(0, colon)];
        for (std::string name; below >> name;)
            set.insert(name);
    }
    // Repeats until a whole pass adds nothing. With "race: car" and "car: foundation", the first
    // pass gives race foundation as well, and the second finds nothing new and ends the loop. The
    // sets only grow and the names are finite, so it ends even if two libraries name each other.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto& [name, below] : order) {
            // Walks a copy, because the loop inside adds to the set itself.
            for (const std::string& b : std::set<std::string>(below)) {
                // The insert stands left of the || so that it runs for every name; on the right it
                // would be skipped once grew is true. A name that has no line of its own gets an
                // empty entry here.
                for (const std::string& further : order[b])
                    grew = below.insert(further).second || grew;
            }
        }
    }
    return order;
}

// Which top folders of src/ a layer may include.
const std::map<std::string, std::set<std::string>> kLayers = {
    {"engine", {"engine"}},
    {"sdk", {"sdk", "engine"}},
    {"game", {"game", "sdk", "engine"}},
    {"app", {"app", "game", "sdk", "engine"}},
};

std::vector<fs::path> Sources(const fs::path& folder) {
    std::vector<fs::path> files;
    // A missing folder counts as empty, since the iterator would throw. The small tree below has
    // no tools folder at its first check.
    if (!fs::is_directory(folder)) return files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string ext = e.path().extension().string();
        // Files come in whatever order the file system gives, so a caller that compares results
        // must sort them.
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".hpp")) files.push_back(e.path());
    }
    return files;
}

std::vector<std::string> Includes(const fs::path& file) {
    // Built once, as compiling a regex is slow. It takes quoted includes only, so system headers
    // in angle brackets are passed over, and so is an include behind //.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> names;
    std::istringstream lines(Read(file));
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        // The match points into `line`, so the name is copied out before the next line is read.
        if (std::regex_search(line, m, include)) names.push_back(m[1]);
    }
    return names;
}

// Whether `name` is a header of a tool: a file of that name under some folder of tools/.
bool ToolHeader(const fs::path& root, const std::string& name) {
    if (!fs::is_directory(root / "tools")) return false;
    // Looks directly inside each tool's folder: level_builder.hpp is found as
    // tools/level_builder/level_builder.hpp.
    for (const auto& tool : fs::directory_iterator(root / "tools"))
        if (fs::is_regular_file(tool.path() / name)) return true;
    return false;
}

// One line per include that breaks the order, naming the file and what it includes.
std::vector<std::string> LayerProblems(const fs::path& root, const Order& order) {
    std::vector<std::string> problems;
    for (const fs::path& file : Sources(root / "src")) {
        // For src/game/car/car.cpp the path is game/car/car.cpp, which gives layer game and
        // library car.
        const fs::path rel = fs::relative(file, root / "src");
        const std::string layer = rel.begin()->string();
        const std::string library = std::next(rel.begin())->string();
        const std::string shown = "src/" + rel.generic_string();
        // Checked once per file, outside the include loop, so even a file without includes is
        // reported.
        if (layer == "game" && !order.count(library))
            problems.push_back(shown + ": library " + library + " is not in docs/layers.md");
        for (const std::string& name : Includes(file)) {
            const fs::path inc(name);
            const std::string top = inc.begin()->string();
            // An include counts as a layer's only by its first folder; any other name is tried as
            // a tool's header.
            if (kLayers.count(top)) {
                if (kLayers.count(layer) && !kLayers.at(layer).count(top))
                    problems.push_back(shown + " includes " + name + ": " + layer +
                                       " never includes " + top);
                // Three parts are needed for a library name, as in game/car/car.hpp. A header
                // directly under game/ belongs to none and is skipped.
                if (layer == "game" && top == "game" && std::distance(inc.begin(), inc.end()) > 2) {
                    const std::string other = std::next(inc.begin())->string();
                    const auto it = order.find(library);
                    // A library may include itself and anything in its closed set, direct or not.
                    // One missing from the document was reported above and is not judged again
                    // here.
                    if (other != library && it != order.end() && !it->second.count(other))
                        problems.push_back(shown + " includes " + name + ": " + library +
                                           " does not stand on " + other);
                }
            } else if (ToolHeader(root, name)) {
                problems.push_back(shown + " includes " + name + ", a tool's header");
            }
        }
    }
    // Tools may include any other layer; app is the only one barred.
    for (const fs::path& file : Sources(root / "tools")) {
        for (const std::string& name : Includes(file))
            if (name.rfind("app/", 0) == 0)
                problems.push_back(fs::relative(file, root).generic_string() + " includes " + name +
                                   ": tools never include the app");
    }
    return problems;
}

TEST(Layers, EveryIncludeFollowsTheOrderTheDocumentWrites) {
    const fs::path root = SPRINGSHOT_SOURCE_DIR;
    const Order order = ReadOrder(Read(root / "docs" / "layers.md"));
    // Stops here when the block is missing or nearly empty, as every game file would otherwise be
    // reported as unknown.
    ASSERT_GE(order.size(), 10u) << "docs/layers.md has no layers block";
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // offending lines.
    EXPECT_EQ(LayerProblems(root, order), std::vector<std::string>{});
}

// The check on a small tree: each kind of wrong include is found, and only those.
TEST(Layers, AnIncludeAgainstTheOrderIsFound) {
    testsupport::ScratchFolder scratch("layers");
    const fs::path root = scratch.path();
    const auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    const Order order = ReadOrder("```layers\nfoundation:\ncar: foundation\nrace: car\n```\n");
    // The document line for race names only car; foundation comes from the closure.
    ASSERT_EQ(order.at("race"), (std::set<std::string>{"car", "foundation"}));
    write("src/game/race/race.cpp", "#include \"game/foundation/hub.hpp\"\n");  // through car
    // The included headers need not exist: the check reads include lines as text and does not open
    // what a layer's include names.
    write("src/game/car/car.cpp", "#include \"game/car/car.hpp\"\n");
    EXPECT_EQ(LayerProblems(root, order), std::vector<std::string>{});

    write("src/game/car/car.hpp", "#include \"game/race/race.hpp\"\n");
    write("src/engine/core/world.hpp", "#include \"game/car/car.hpp\"\n");
    // Empty on purpose: the unknown library alone must be reported.
    write("src/game/bots/bot.cpp", "");
    write("src/app/main.cpp", "#include \"level_builder.hpp\"\n");
    // This header does have to exist, because ToolHeader looks for the file itself.
    write("tools/level_builder/level_builder.hpp", "");
    write("tools/icons/icons.cpp", "#include \"app/type_registry.hpp\"\n");
    std::vector<std::string> problems = LayerProblems(root, order);
    // Sorted because the folders are walked in no fixed order.
    std::sort(problems.begin(), problems.end());
    // Exactly five lines, one for each rule broken, so the two correct files written earlier must
    // add none.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "src/app/main.cpp includes level_builder.hpp, a tool's header",
                            "src/engine/core/world.hpp includes game/car/car.hpp: engine never "
                            "includes game",
                            "src/game/bots/bot.cpp: library bots is not in docs/layers.md",
                            "src/game/car/car.hpp includes game/race/race.hpp: car does not "
                            "stand on race",
                            "tools/icons/icons.cpp includes app/type_registry.hpp: tools never "
                            "include the app",
                        }));
}

}  // namespace
