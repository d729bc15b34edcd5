#pragma once
// A sound held in memory: 16-bit mono samples at their own rate.

#include <cstdint>
#include <vector>

namespace engine {

struct AudioClip {
    int sampleRate = 22050;
    std::vector<std::int16_t> samples;

    double seconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
    bool operator==(const AudioClip&) const = default;
};

}  // namespace engine
