// render/image: RGBA8 pixel images, PNG decoding (stb_image) and writing (stb_image_write).
// Rows are stored top row first, as PNG files hold them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/color.h"

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    Image() = default;
    Image(int w, int h, Color fill = Color::Clear());

    bool Empty() const { return width <= 0 || height <= 0; }
    // x from the left, y from the top; out-of-range reads give transparent black.
    Color Pixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
};

// name is only for the error message. Empty on failure, with the reason logged.
std::optional<Image> DecodePng(std::span<const uint8_t> bytes, std::string_view name);
std::optional<Image> LoadImageFile(const std::string& path);
// False with the reason logged when the file cannot be written.
bool WritePng(const std::string& path, const Image& image);
void FlipVertically(Image& image);

}  // namespace engine
