/*
 * Plays clips as voices and sums them into one mono 16-bit stream. Play appends a voice to a
 * shared list, the control methods find it by id, and Mix advances each voice through its clip and
 * drops those that have ended. All of them take the same mutex, so a change from the game lands
 * between two buffers, not inside one.
 */
#include "engine/audio/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Mixer::VoiceId Mixer::Play(std::shared_ptr<const AudioClip> clip, float gain, bool loop) {
    // The negated comparison also refuses a NaN gain. Mix relies on the non-empty clip, since it
    // indexes samples and takes fmod by their count.
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0 || !(gain > 0.0f)) return 0;
    std::lock_guard lock(mutex_);
    if (voices_.size() >= kMaxVoices) {
        // New voices go to the back and erasing keeps the order, so the first match is the oldest.
        // If all 24 voices loop, the new sound is refused with 0.
        auto oldest =
            std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
        if (oldest == voices_.end()) return 0;
        voices_.erase(oldest);
    }
    Voice v;
    v.id = nextId_++;
    // A 44100 Hz clip on a 22050 Hz mixer steps 2.0 samples per output sample, an 11025 Hz clip
    // 0.5.
    v.step = static_cast<double>(clip->sampleRate) / outputRate_;
    v.clip = std::move(clip);
    v.gain = gain;
    v.loop = loop;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Mixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

void Mixer::SetGain(VoiceId id, float gain) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == id) v.gain = std::max(0.0f, gain);
}

bool Mixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

std::size_t Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void Mixer::SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

bool Mixer::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void Mixer::Mix(std::int16_t* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    if (paused_) {
        std::fill_n(out, frames, std::int16_t{0});
        return;
    }
    // Grows to the device's buffer once, then is reused.
    if (accumulator_.size() < frames) accumulator_.resize(frames);
    std::fill_n(accumulator_.begin(), frames, 0.0f);
    for (Voice& v : voices_) {
        const std::vector<std::int16_t>& s = v.clip->samples;
        const double length = static_cast<double>(s.size());
        for (std::size_t i = 0; i < frames; ++i) {
            if (v.position >= length) {
                if (!v.loop) break;
                // Keeps the overshoot, so a loop stays in time: with 100 samples, position 101.5
                // becomes 1.5.
                v.position = std::fmod(v.position, length);
            }
            // Linear between neighbours, so clips at other rates do not alias badly.
            const std::size_t a = static_cast<std::size_t>(v.position);
            const double t = v.position - static_cast<double>(a);
            // The last sample blends into the first when looping; otherwise it is held, which
            // keeps the index in range.
            const std::size_t b = a + 1 < s.size() ? a + 1 : (v.loop ? 0 : a);
            const double sample = s[a] + (s[b] - s[a]) * t;
            accumulator_[i] += static_cast<float>(sample) * v.gain;
            v.position += v.step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) {
        return !v.loop && v.position >= static_cast<double>(v.clip->samples.size());
    });
    // Clamping comes after the whole sum, so loud voices can still cancel out, and before the
    // cast, which is undefined for values out of range.
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(accumulator_[i], -32768.0f, 32767.0f));
}

}  // namespace engine
