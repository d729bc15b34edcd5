#pragma once
// A throw-away assets folder for the loader targets: each input is written as one file there
// and loaded the way the game loads it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

class Folder {
public:
    Folder();
    ~Folder();
    const std::filesystem::path& root() const { return root_; }
    void Write(const std::string& path, std::string_view text) const;

private:
    std::filesystem::path root_;
};

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
