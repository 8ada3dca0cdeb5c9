// Writes the shipped particle effect templates into <content root>/Prefab/Particles/.
// Build and run from the repository root:
//   c++ -std=c++20 -I. tools/make_particle_templates.cpp -o /tmp/make_particle_templates
//   /tmp/make_particle_templates content
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/particle_templates.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_particle_templates CONTENT_ROOT\n");
        return 2;
    }
    std::filesystem::path folder = std::filesystem::path(argv[1]) / "Prefab" / "Particles";
    std::filesystem::create_directories(folder);
    for (const auto& [name, text] : tools::ParticleTemplateFiles()) {
        std::ofstream out(folder / name, std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "make_particle_templates: cannot write %s\n", (folder / name).string().c_str());
            return 1;
        }
        std::printf("wrote %s\n", (folder / name).string().c_str());
    }
    return 0;
}
