#include "sound_synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace sound_synth {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;

// A fixed generator: the same noise on every run and every machine.
class Noise {
public:
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
    }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// Samples in -1..1, summed by the recipes below, then scaled to 16 bits.
using Buffer = std::vector<double>;

Buffer Silence(double seconds) {
    return Buffer(static_cast<std::size_t>(seconds * kRate), 0.0);
}

double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A tone whose frequency and loudness follow functions of time; phase is carried so sweeps
// stay smooth. `shape` 0 = sine, 1 = a softened square (brighter, toy-like).
void Tone(Buffer& b, double start, double length, const std::function<double(double)>& freq,
          const std::function<double(double)>& gain, double shape = 0.0) {
    double phase = 0;
    const std::size_t from = static_cast<std::size_t>(start * kRate);
    const std::size_t count = static_cast<std::size_t>(length * kRate);
    for (std::size_t i = 0; i < count && from + i < b.size(); ++i) {
        const double t = i / kRate;
        phase += 2 * kPi * freq(t) / kRate;
        const double sine = std::sin(phase);
        const double square = std::tanh(4.0 * sine);
        b[from + i] += gain(t) * ((1 - shape) * sine + shape * square);
    }
}

// Noise through a one-pole low-pass whose cut-off follows time.
void Hiss(Buffer& b, double start, double length, const std::function<double(double)>& cutoff,
          const std::function<double(double)>& gain, Noise& noise) {
    double y = 0;
    const std::size_t from = static_cast<std::size_t>(start * kRate);
    const std::size_t count = static_cast<std::size_t>(length * kRate);
    for (std::size_t i = 0; i < count && from + i < b.size(); ++i) {
        const double t = i / kRate;
        const double a = 1.0 - std::exp(-2 * kPi * cutoff(t) / kRate);
        y += a * (noise.Next() - y);
        b[from + i] += gain(t) * y;
    }
}

// Quick attack, exponential fall: the shape of a plucked or struck sound.
std::function<double(double)> Pluck(double peak, double decay, double attack = 0.004) {
    return [=](double t) { return peak * std::min(1.0, t / attack) * std::exp(-t / decay); };
}

// A bell-like note: a tone and its octave, both plucked.
void Chime(Buffer& b, double start, double length, double f, double peak, double decay) {
    Tone(
        b, start, length, [f](double) { return f; }, Pluck(peak, decay));
    Tone(
        b, start, length, [f](double) { return 2 * f; }, Pluck(peak * 0.35, decay * 0.5));
}

engine::AudioClip ToClip(const Buffer& b) {
    // Short fades at both ends so no sound starts or stops with a click.
    const std::size_t fade = std::min<std::size_t>(64, b.size() / 4);
    engine::AudioClip clip;
    clip.sampleRate = kSampleRate;
    clip.samples.resize(b.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        double v = b[i];
        if (i < fade) v *= static_cast<double>(i) / fade;
        if (b.size() - 1 - i < fade) v *= static_cast<double>(b.size() - 1 - i) / fade;
        clip.samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    }
    return clip;
}

// Drawing the car back: a spring's rising creak with a wobble.
Buffer AimStretch() {
    Buffer b = Silence(0.45);
    Tone(
        b, 0, 0.45, [](double t) { return 220 + 500 * t + 25 * std::sin(2 * kPi * 18 * t); },
        [](double t) { return 0.35 * std::min(1.0, t / 0.05) * (1 - t / 0.45); }, 0.6);
    return b;
}

// Letting go: a falling boing and a short whoosh.
Buffer Flick(Noise& noise) {
    Buffer b = Silence(0.3);
    Tone(
        b, 0, 0.3, [](double t) { return 900 * std::exp(-t * 7) + 180; }, Pluck(0.45, 0.09), 0.3);
    Hiss(
        b, 0, 0.3, [](double t) { return 3000 * (1 - t / 0.3) + 300; },
        [](double t) { return 0.5 * std::sin(kPi * t / 0.3); }, noise);
    return b;
}

// Wheels back on the road: a low thump with a little grit.
Buffer Landing(Noise& noise) {
    Buffer b = Silence(0.22);
    Tone(
        b, 0, 0.22, [](double t) { return 110 * std::exp(-t * 6) + 45; }, Pluck(0.8, 0.06));
    Hiss(
        b, 0, 0.22, [](double) { return 900.0; }, Pluck(0.5, 0.03), noise);
    return b;
}

// A car breaking: a burst of noise that darkens, over a falling rumble.
Buffer Crash(Noise& noise) {
    Buffer b = Silence(0.7);
    Hiss(
        b, 0, 0.7, [](double t) { return 6000 * std::exp(-t * 5) + 200; }, Pluck(0.55, 0.18),
        noise);
    Tone(
        b, 0, 0.7, [](double t) { return 90 * std::exp(-t * 2) + 30; }, Pluck(0.4, 0.2), 0.5);
    Tone(
        b, 0.05, 0.4, [](double) { return 1250.0; }, Pluck(0.15, 0.05));
    return b;
}

// Two rising notes.
Buffer Checkpoint() {
    Buffer b = Silence(0.45);
    Chime(b, 0, 0.45, Note(19), 0.4, 0.12);     // E6
    Chime(b, 0.08, 0.37, Note(26), 0.4, 0.14);  // B6
    return b;
}

// A rising major arpeggio that rings out.
Buffer Finish() {
    Buffer b = Silence(1.3);
    const int notes[] = {3, 7, 10, 15, 19};  // C5 E5 G5 C6 E6
    for (int i = 0; i < 5; ++i)
        Chime(b, i * 0.09, 1.3 - i * 0.09, Note(notes[i]), 0.28, i == 4 ? 0.45 : 0.2);
    return b;
}

// A short dry tick.
Buffer Click() {
    Buffer b = Silence(0.06);
    Tone(
        b, 0, 0.06, [](double) { return 1800.0; }, Pluck(0.5, 0.012, 0.001));
    Tone(
        b, 0, 0.06, [](double) { return 3600.0; }, Pluck(0.2, 0.006, 0.001));
    return b;
}

// A sparkle climbing two octaves.
Buffer SkinUnlocked(Noise& noise) {
    Buffer b = Silence(1.0);
    const int notes[] = {10, 14, 17, 22, 26, 29, 34};  // G5 B5 D6 G6 B6 D7 G7
    for (int i = 0; i < 7; ++i)
        Chime(b, i * 0.06, 1.0 - i * 0.06, Note(notes[i]), 0.2, 0.18);
    Hiss(
        b, 0, 1.0, [](double) { return 7000.0; }, [](double t) { return 0.05 * std::sin(kPi * t); },
        noise);
    return b;
}

// Four bars at 120 beats a minute; every note dies out before the loop point, so the loop
// repeats without a seam.
Buffer Music(Noise& noise) {
    constexpr double kBeat = 0.5;
    Buffer b = Silence(16 * kBeat);
    // The roots of the bars (C, A minor, F, G) and their chords, in semitones from A4.
    const int roots[] = {-21, -24, -28, -26};
    const int chords[][3] = {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};
    for (int bar = 0; bar < 4; ++bar) {
        const double t0 = bar * 4 * kBeat;
        for (int beat = 0; beat < 4; ++beat) {
            const double t = t0 + beat * kBeat;
            const double f = Note(roots[bar] + (beat % 2 ? 12 : 0));
            Tone(
                b, t, kBeat, [f](double) { return f; }, Pluck(0.3, 0.16), 0.4);
            // Off-beat chord stabs.
            for (int n : chords[bar])
                Tone(
                    b, t + kBeat / 2, kBeat / 2, [f = Note(n)](double) { return f; },
                    Pluck(0.07, 0.07), 0.7);
            Hiss(
                b, t + kBeat / 2, 0.08, [](double) { return 8000.0; }, Pluck(0.12, 0.015), noise);
        }
        // A small tune on top: two notes a bar from the chord.
        Chime(b, t0, 2 * kBeat, Note(chords[bar][2] + 12), 0.1, 0.25);
        Chime(b, t0 + 2.5 * kBeat, 1.5 * kBeat, Note(chords[bar][1] + 12), 0.1, 0.2);
    }
    return b;
}

}  // namespace

std::vector<Sound> SynthesiseAll() {
    Noise noise;
    std::vector<Sound> sounds;
    sounds.push_back({"aim_stretch", ToClip(AimStretch())});
    sounds.push_back({"flick", ToClip(Flick(noise))});
    sounds.push_back({"landing", ToClip(Landing(noise))});
    sounds.push_back({"crash", ToClip(Crash(noise))});
    sounds.push_back({"checkpoint", ToClip(Checkpoint())});
    sounds.push_back({"finish", ToClip(Finish())});
    sounds.push_back({"click", ToClip(Click())});
    sounds.push_back({"skin_unlocked", ToClip(SkinUnlocked(noise))});
    sounds.push_back({"music", ToClip(Music(noise))});
    return sounds;
}

}  // namespace sound_synth
