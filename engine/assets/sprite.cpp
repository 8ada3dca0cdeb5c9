/*
 * Turns PNG bytes into a Sprite, named after the file's stem. The decoded pixels are moved in, and
 * a failed decode gives null.
 */
#include "engine/assets/sprite.h"

#include "engine/assets/asset_path.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Decode(std::span<const uint8_t> bytes, const std::string& file) {
    auto image = DecodePng(bytes, file);  // logs why when it fails
    if (!image) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->path = file;
    sprite->name = std::string(asset_path::Stem(file));
    sprite->image = std::move(*image);
    return sprite;
}

}  // namespace engine
