/*
 * Checks a file's type and size before opening it, then loads it with a single read, so an
 * oversized file is refused before memory is set aside for it.
 */
#include "engine/core/text_asset.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/json.hpp"

namespace engine {

// The match is exact and case-sensitive: "notes.txt" passes, "notes.TXT" does not.
bool TextAsset::IsTextFile(const std::filesystem::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".txt" || ext == ".ini";
}

std::shared_ptr<TextAsset> TextAsset::Read(const std::filesystem::path& file,
                                           const std::string& shownName) {
    std::error_code ec;
    // The error_code overload returns false for a missing path instead of throwing, so that case
    // ends here too.
    if (!std::filesystem::is_regular_file(file, ec))
        throw LoadError(shownName, "", "not a regular file");
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw LoadError(shownName, "", "cannot read the file: " + ec.message());
    if (size > kMaxBytes)
        throw LoadError(shownName, "",
                        "is " + std::to_string(size) + " bytes, more than the " +
                            std::to_string(kMaxBytes) + " a text file may have");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw LoadError(shownName, "",
                        std::string("cannot read the file: ") + std::strerror(errno));
    auto asset = std::make_shared<TextAsset>();
    asset->text.resize(static_cast<std::size_t>(size));
    in.read(asset->text.data(), static_cast<std::streamsize>(size));
    // Keeps only the bytes really read, in case the file shrank after its size was taken.
    asset->text.resize(static_cast<std::size_t>(in.gcount()));
    asset->SetName(file.stem().string());
    return asset;
}

}  // namespace engine
