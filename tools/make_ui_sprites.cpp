// Writes the interface sprites into <content root>/Atlas/UI/.
// Build and run from the repository root:
//   c++ -std=c++20 -O2 -I. -I/usr/include/stb tools/make_ui_sprites.cpp -o /tmp/make_ui_sprites
//   /tmp/make_ui_sprites content
#include <cstdio>
#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "tools/ui_sprites.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ui_sprites CONTENT_ROOT\n");
        return 2;
    }
    std::filesystem::path folder = std::filesystem::path(argv[1]) / "Atlas" / "UI";
    std::filesystem::create_directories(folder);
    for (const tools::SpriteFile& file : tools::UiSpriteFiles()) {
        tools::raster::Image image = file.draw();
        std::vector<uint8_t> bytes = image.Bytes();
        std::string path = (folder / (file.name + ".png")).string();
        if (!stbi_write_png(path.c_str(), image.width(), image.height(), 4, bytes.data(), image.width() * 4)) {
            std::fprintf(stderr, "make_ui_sprites: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.c_str());
    }
    return 0;
}
