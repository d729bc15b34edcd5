// Writes the game's sounds as WAV files, or checks that the committed ones are up to date.
//
//   sound_synth assets/sounds           write every file
//   sound_synth --check assets/sounds   exit 1 when a file is missing or differs

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/wav_codec.hpp"
#include "sound_synth.hpp"

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: sound_synth [--check] DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[argc - 1];
    int stale = 0;
    for (const sound_synth::Sound& sound : sound_synth::SynthesiseAll()) {
        const std::filesystem::path file = dir / (sound.name + ".wav");
        const std::string bytes = engine::EncodeWav(sound.clip);
        if (check) {
            std::ifstream in(file, std::ios::binary);
            std::ostringstream old;
            old << in.rdbuf();
            if (!in || old.str() != bytes) {
                std::fprintf(stderr, "%s: not what sound_synth makes; run it again\n",
                             file.string().c_str());
                ++stale;
            }
            continue;
        }
        std::ofstream out(file, std::ios::binary);
        out << bytes;
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", file.string().c_str());
            return 1;
        }
        std::printf("%s: %zu samples, %.2f s, %zu bytes\n", file.string().c_str(),
                    sound.clip.samples.size(), sound.clip.seconds(), bytes.size());
    }
    return stale ? 1 : 0;
}
