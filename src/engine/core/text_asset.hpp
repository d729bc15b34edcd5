#pragma once
// A plain text file under the assets folder (".txt", ".ini"), read whole as UTF-8 bytes. Files
// larger than kMaxBytes are refused rather than read in part.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/asset.hpp"

namespace engine {

class TextAsset : public Asset {
public:
    static constexpr std::size_t kMaxBytes = 1 << 20;

    std::string text;

    std::string KindName() const override { return "TextAsset"; }

    // Throws LoadError naming `shownName` when the file is missing, not a regular file or too big.
    static std::shared_ptr<TextAsset> Read(const std::filesystem::path& file,
                                           const std::string& shownName);
    static bool IsTextFile(const std::filesystem::path& file);
};

}  // namespace engine
