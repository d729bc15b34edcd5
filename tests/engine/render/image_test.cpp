// Pictures to PNG and back; bad files are errors, not crashes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/image.hpp"

namespace {

TEST(Image, PngRoundTripKeepsEveryPixelAndMakesNoFolder) {
    engine::Image img;
    img.width = 3;
    img.height = 2;
    // Red runs 0, 40, 80, 120, 160, 200 and blue 255 down to 250, so a swapped row, column or
    // channel shows up when the buffers are compared.
    for (int i = 0; i < 6; ++i)
        img.rgba.insert(img.rgba.end(), {std::uint8_t(i * 40), 7, std::uint8_t(255 - i), 255});
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("springshot-img-" + std::to_string(::getpid()));
    std::string error;
    // A folder that is not there is an error, and is not made.
    EXPECT_FALSE(img.WritePng(dir / "sub" / "a.png", error));
    EXPECT_NE(error.find((dir / "sub" / "a.png").string()), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir));
    std::filesystem::create_directories(dir / "sub");
    error.clear();
    ASSERT_TRUE(img.WritePng(dir / "sub" / "a.png", error)) << error;
    const engine::Image back = engine::Image::Load(dir / "sub" / "a.png", error);
    // Cleaned up before the next assertion, which returns from the test when it fails and would
    // leave the folder behind.
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(back.empty()) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, img.rgba);
    // Column 2 of row 1 is pixel 1 * 3 + 2 = 5, whose red is 5 * 40 = 200.
    EXPECT_EQ(back.At(2, 1)[0], 200);
}

TEST(Image, MissingOrBrokenFilesSayWhy) {
    std::string error;
    EXPECT_TRUE(engine::Image::Load("/no/such/file.png", error).empty());
    EXPECT_NE(error.find("/no/such/file.png"), std::string::npos);
    // Begins like a PNG signature but departs from it at the fifth byte.
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    error.clear();
    EXPECT_TRUE(engine::Image::Decode(junk, sizeof(junk), error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(engine::Image{}.WritePng("/tmp/never.png", error));
}

// A picture the game loads is refused before it is decoded when its file or its size passes a
// limit, with one reason naming the file; at the limits it loads.
TEST(Image, APictureOverALimitIsRefusedNamingTheFile) {
    engine::Image img;
    img.width = 40;
    img.height = 25;
    img.rgba.assign(40 * 25 * 4, 200);
    const auto dir =
        std::filesystem::temp_directory_path() / ("springshot-limit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "wide.png";
    std::string error;
    ASSERT_TRUE(img.WritePng(file, error)) << error;
    const size_t bytes = std::filesystem::file_size(file);
    struct Case {
        engine::PictureLimits limits;
        const char* reason;  // "" when it loads
    };
    const Case cases[] = {
        {{.maxBytes = bytes, .maxPixels = 1000}, ""},
        {{.maxBytes = bytes, .maxPixels = 999}, "40x25 pixels is over the limit of 999"},
        {{.maxBytes = bytes - 1, .maxPixels = 1000}, "larger than the limit"},
    };
    for (const Case& c : cases) {
        error.clear();
        const engine::Image loaded = engine::Image::Load(file, c.limits, error);
        if (*c.reason == 0) {
            EXPECT_EQ(loaded.rgba, img.rgba) << error;
        } else {
            EXPECT_TRUE(loaded.empty());
            EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    std::filesystem::remove_all(dir);
}

// stb_image reads a PNG past damaged checksums; the game takes a PNG only when it is whole.
TEST(Image, APngWithADamagedChecksumIsRefused) {
    engine::Image img;
    img.width = 2;
    img.height = 2;
    img.rgba.assign(16, 9);
    const auto file = std::filesystem::temp_directory_path() /
                      ("springshot-crc-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(img.WritePng(file, error)) << error;
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(file);
    ASSERT_FALSE(engine::Image::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                       bytes.size(), error)
                     .empty())
        << error;
    bytes[29] = static_cast<char>(bytes[29] ^ 1);  // the IHDR chunk's checksum
    EXPECT_TRUE(engine::Image::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      bytes.size(), error)
                    .empty());
    EXPECT_NE(error.find("checksum"), std::string::npos) << error;
}

TEST(Image, APnmPictureIsRefusedNotFilledWithStrayPixels) {
    // What the picture fuzzer found: a header for 8x88 pixels and no pixels after it.
    const std::string shortPnm = "P68\t88\t8888";
    for (const std::string& bytes : {shortPnm, std::string("P5 2 2 255\n\1\2\3\4")}) {
        SCOPED_TRACE(bytes);
        std::string error;
        EXPECT_TRUE(engine::Image::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size(), 1u << 16, error)
                        .empty());
        EXPECT_NE(error.find("PNM"), std::string::npos) << error;
    }
}

}  // namespace
