// Writes the game's sounds into <content root>/Sound/.
// Build and run from the repository root:
//   c++ -std=c++20 -O2 -I. tools/make_sounds.cpp -o /tmp/make_sounds
//   /tmp/make_sounds content
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/sound_synth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds CONTENT_ROOT\n");
        return 2;
    }
    std::filesystem::path folder = std::filesystem::path(argv[1]) / "Sound";
    std::filesystem::create_directories(folder);
    for (const tools::SoundFile& file : tools::SoundFiles()) {
        std::vector<uint8_t> bytes = tools::synth::Wav(file.make());
        std::filesystem::path path = folder / (file.name + ".wav");
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("wrote %s (%zu bytes)\n", path.string().c_str(), bytes.size());
    }
    return 0;
}
