/*
 * Fills, reads and edits RGBA8 pixel buffers held in memory, and moves them to and from PNG data
 * through stb. Both loading paths ask stb for four channels, copy its buffer into an Image and
 * free it, so the rest of the code deals with one layout. Pixel access checks only width and
 * height, so code that changes these must resize rgba to width * height * 4 as well.
 */
#include "engine/render/image.h"

#include <cstring>

#include "engine/core/log.h"

// Static copies so another module using stb cannot clash with ours at link time.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

// Negative sizes become 0, which leaves rgba empty and makes Empty() true.
Image::Image(int w, int h, Color fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    uint32_t packed = fill.ToRgba8();
    for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], &packed, 4);
}

Color Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    // Four bytes per pixel, row by row: with width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4
    // = 36. Widening to size_t before multiplying keeps large images from overflowing int.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Image::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint32_t packed = c.ToRgba8();
    std::memcpy(&rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4], &packed, 4);
}

std::optional<Image> DecodePng(std::span<const uint8_t> bytes, std::string_view name) {
    int w = 0, h = 0, channels = 0;
    // stb takes the length as an int, so a larger span has to be refused before the cast below.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        Log::Error("image: " + std::string(name) + ": file too large");
        return std::nullopt;
    }
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        Log::Error("image: " + std::string(name) + ": " + stbi_failure_reason());
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return image;
}

std::optional<Image> LoadImageFile(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Error("image: " + path + ": " + stbi_failure_reason());
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return image;
}

bool WritePng(const std::string& path, const Image& image) {
    if (image.Empty()) {
        Log::Error("image: " + path + ": nothing to write (empty image)");
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Log::Error("image: " + path + ": cannot write PNG");
        return false;
    }
    return true;
}

// Swaps rows in place through a one-row buffer, working inwards. With height 5, rows 0 and 4 then
// 1 and 3 trade places, and the middle row stays.
void FlipVertically(Image& image) {
    size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < image.height / 2; ++y) {
        uint8_t* a = &image.rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &image.rgba[static_cast<size_t>(image.height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace engine
