/*
 * Converts bytes to padded base64 text and back, three bytes to four characters through a 24-bit
 * group. Both directions rest on kAlphabet: Encode indexes it, and Decode uses the reverse table
 * built from it at compile time.
 */
#include "engine/core/base64.hpp"

#include <array>
#include <cstdint>

namespace engine::base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> Values() {
    std::array<std::int8_t, 256> v{};
    // Zero is the value of 'A', so characters outside the alphabet need -1 as their mark.
    for (auto& x : v)
        x = -1;
    for (int i = 0; i < 64; ++i)
        v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return v;
}
constexpr std::array<std::int8_t, 256> kValues = Values();

}  // namespace

std::string Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Going through unsigned char keeps a byte of 128 or more from being sign-extended over
        // the rest of the group. "Man" packs to 0x4D616E, whose six-bit parts 19, 22, 5 and 46
        // give "TWFu".
        const std::uint32_t n =
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
            static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes remain and the missing ones count as zero bits: "M" becomes "TQ==" and
        // "Ma" becomes "TWE=".
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2)
            n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Decode(std::string_view text) {
    // Empty text passes and decodes to an empty string, which differs from nullopt.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        std::uint32_t n = 0;
        for (size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            if (c == '=') {
                // Padding only closes the last group, and never more than two.
                if (!last || j < 2) return std::nullopt;
                ++pad;
                // Shifting for a pad keeps the real bits in place, so "TQ==" still has 'M' in the
                // top byte; the pad count then drops the two empty bytes below.
                n <<= 6;
                continue;
            }
            // A character after a pad, as in "TW=u", is refused.
            if (pad > 0) return std::nullopt;
            const std::int8_t v = kValues[static_cast<unsigned char>(c)];
            if (v < 0) return std::nullopt;
            n = n << 6 | static_cast<std::uint32_t>(v);
        }
        out += static_cast<char>(n >> 16 & 255);
        if (pad < 2) out += static_cast<char>(n >> 8 & 255);
        if (pad < 1) out += static_cast<char>(n & 255);
    }
    return out;
}

}  // namespace engine::base64
