/*
 * Converts between clips and RIFF/WAVE bytes held in memory. Encoding writes a fixed 44-byte
 * header and then the samples. Decoding walks the chunks in file order, takes the layout from "fmt
 * " and returns as soon as it has read "data", skipping other chunks. The Put and Get helpers
 * handle integers byte by byte, lowest byte first, so the machine's own byte order does not
 * matter.
 */
#include "engine/audio/wav_codec.hpp"

#include <cstdint>
#include <cstring>

namespace engine {
namespace {

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}
// Goes from the highest byte down. The cast to unsigned char keeps bytes from 0x80 up from being
// sign-extended over the rest. The caller must make sure that four bytes are there.
std::uint32_t GetU32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
std::uint16_t GetU16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

constexpr int kMaxSampleRate = 192000;

}  // namespace

std::string EncodeWav(const AudioClip& clip) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out the 8 bytes of its own tag and size field: 44 - 8 = 36, plus the
    // samples.
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, static_cast<std::uint32_t>(clip.sampleRate));
    PutU32(out, static_cast<std::uint32_t>(clip.sampleRate) * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (std::int16_t s : clip.samples)
        PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::optional<AudioClip> DecodeWav(std::string_view b, std::string& error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    std::optional<AudioClip> clip;
    int channels = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const std::uint32_t size = GetU32(b, at + 4);
        const std::size_t body = at + 8;
        // Compares with the bytes left instead of adding size to body, which could overflow a
        // 32-bit size_t. The loop condition ensures that body is at most b.size().
        if (size > b.size() - body) {
            error = "chunk \"" + std::string(id) + "\" runs past the end of the file";
            return std::nullopt;
        }
        if (id == "fmt ") {
            if (size < 16) {
                error = "format chunk too short";
                return std::nullopt;
            }
            const std::uint16_t format = GetU16(b, body);
            channels = GetU16(b, body + 2);
            const std::uint32_t rate = GetU32(b, body + 4);
            const std::uint16_t bits = GetU16(b, body + 14);
            if (format != 1 || bits != 16 || (channels != 1 && channels != 2)) {
                error = "only 16-bit PCM in mono or stereo is read";
                return std::nullopt;
            }
            if (rate == 0 || rate > kMaxSampleRate) {
                error = "sample rate out of range";
                return std::nullopt;
            }
            clip.emplace();
            clip->sampleRate = static_cast<int>(rate);
            haveFormat = true;
        } else if (id == "data") {
            // Until a format chunk is read, channels is 0 and the division below would fail.
            if (!haveFormat) {
                error = "data before the format chunk";
                return std::nullopt;
            }
            // Rounds down, so an incomplete last frame is dropped: 10 bytes of stereo give 2
            // frames.
            const std::size_t frames = size / (2u * static_cast<unsigned>(channels));
            clip->samples.resize(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                // An int holds the sum of two samples without overflow; stereo 1000 and -500
                // average to 250.
                int sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += static_cast<std::int16_t>(GetU16(b, body + (i * channels + c) * 2));
                clip->samples[i] = static_cast<std::int16_t>(sum / channels);
            }
            return clip;
        }
        // A 5-byte chunk whose body starts at 20 puts the next header at 26.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return std::nullopt;
}

}  // namespace engine
