// assets/sprite: a picture for the user interface, one PNG per sprite under
// content/Atlas/<pack>/<name>.png, decoded to RGBA8 (top row first). Immutable once loaded.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/render/image.h"

namespace engine {

struct Sprite {
    static constexpr std::string_view kKind = "sprite";
    static constexpr std::array<std::string_view, 1> kExtensions{".png"};

    std::string path;  // resolved file ("Atlas/Common/btn.png")
    std::string name;  // file stem ("btn")
    Image image;       // pixels; width and height are the sprite's size in pixels

    int width() const { return image.width; }
    int height() const { return image.height; }

    static std::shared_ptr<Sprite> Decode(std::span<const uint8_t> bytes, const std::string& file);
};

}  // namespace engine
