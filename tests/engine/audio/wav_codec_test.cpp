/*
 * Checks the WAV encoder and decoder against each other: a clip must survive the round trip, and
 * damaged headers must be refused with a fitting message. The bad inputs are made by overwriting
 * fields of a valid encoded file at fixed byte offsets, so these tests depend on EncodeWav writing
 * the plain 44-byte header.
 */
#include "engine/audio/wav_codec.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace engine {
namespace {

TEST(WavCodecTest, WrittenFilesReadBackTheSame) {
    const AudioClip clip{22050, {0, 1, -1, 32767, -32768, 1234}};
    const std::string bytes = EncodeWav(clip);
    // A 44-byte header plus two bytes for each sample: 44 + 2 * 6 = 56 here.
    EXPECT_EQ(bytes.size(), 44u + 2u * clip.samples.size());
    std::string error;
    const std::optional<AudioClip> back = DecodeWav(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, clip);
}

struct BadCase {
    const char* what;
    std::string bytes;
    const char* message;
};

std::string Valid() {
    return EncodeWav(AudioClip{22050, {1, 2, 3, 4}});
}

// Overwrites bytes in place, so later offsets stay put. Replacements holding a zero byte need an
// explicit length, since a plain literal would stop at the zero.
std::string With(std::string bytes, std::size_t at, std::string replacement) {
    bytes.replace(at, replacement.size(), replacement);
    return bytes;
}

class WavCodecBadTest : public testing::TestWithParam<BadCase> {};

TEST_P(WavCodecBadTest, IsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(DecodeWav(GetParam().bytes, error));
    // Only a fragment of the message is matched, leaving the wording around it free to change.
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WavCodecBadTest,
    testing::Values(BadCase{"empty", "", "not a RIFF/WAVE"},
                    BadCase{"other format", With(Valid(), 8, "AVI "), "not a RIFF/WAVE"},
                    BadCase{"8-bit", With(Valid(), 34, std::string("\x08\x00", 2)), "16-bit PCM"},
                    BadCase{"compressed", With(Valid(), 20, std::string("\x03\x00", 2)),
                            "16-bit PCM"},
                    BadCase{"zero rate", With(Valid(), 24, std::string(4, '\0')), "sample rate"},
                    BadCase{"data too long", With(Valid(), 40, "\xff\xff\xff\x7f"), "past the end"},
                    BadCase{"no data", Valid().substr(0, 36), "no data chunk"}),
    [](const testing::TestParamInfo<BadCase>& info) {
        // GoogleTest does not accept spaces or hyphens in parameter names, so "8-bit" becomes
        // "8_bit". The results must also stay unique.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(WavCodecTest, StereoIsMixedDownAndOddChunksAreSkipped) {
    std::string bytes = Valid();
    // A two-channel header over the same four samples: two frames.
    bytes = With(bytes, 22, std::string("\x02\x00", 2));
    // An odd-sized chunk before the data is skipped with its padding byte.
    bytes.insert(36, std::string("LIST\x01\x00\x00\x00x\x00", 10));
    std::string error;
    const std::optional<AudioClip> clip = DecodeWav(bytes, error);
    ASSERT_TRUE(clip) << error;
    // The frames are (1, 2) and (3, 4). Their averages, 1.5 and 3.5, lose the fraction and come
    // out as 1 and 3.
    EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{1, 3}));
}

}  // namespace
}  // namespace engine
