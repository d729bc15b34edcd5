// Pictures to PNG and back; bad files are errors, not crashes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
