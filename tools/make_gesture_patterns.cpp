// Writes the shipped gesture patterns into <content root>/Gestures/.
// Build and run from the repository root:
//   c++ -std=c++20 -I. tools/make_gesture_patterns.cpp -o /tmp/make_gesture_patterns
//   /tmp/make_gesture_patterns content
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/gesture_patterns.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_gesture_patterns CONTENT_ROOT\n");
        return 2;
    }
    std::filesystem::path folder = std::filesystem::path(argv[1]) / "Gestures";
    std::filesystem::create_directories(folder);
    for (const auto& [name, text] : tools::GesturePatternFiles()) {
        std::ofstream out(folder / name, std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "make_gesture_patterns: cannot write %s\n",
                         (folder / name).string().c_str());
            return 1;
        }
        std::printf("wrote %s\n", (folder / name).string().c_str());
    }
    return 0;
}
