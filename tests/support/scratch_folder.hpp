#pragma once
// A fresh folder for one test under the system's temp folder, named after the running test and
// removed again when the folder object goes away, with a helper that writes files into it.
//
//   testsupport::ScratchFolder assets;
//   assets.Write("scenes/level.json", R"({"objects": []})");

#include <filesystem>
#include <string>

namespace testsupport {

// Writes `text` to `file` as it stands, making the folders it needs.
void Write(const std::filesystem::path& file, const std::string& text);
// The whole of `file` as bytes; empty when it cannot be read.
std::string Read(const std::filesystem::path& file);

class ScratchFolder {
public:
    // `label` tells the suites' folders apart when a run leaves one behind.
    explicit ScratchFolder(const std::string& label = "test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `text` to `relative` under the folder; returns the file's full path.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
