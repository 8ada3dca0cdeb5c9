/*
 * Copies a file's bytes unchanged into a shared text asset named after the file's stem, then drops
 * a leading three-byte UTF-8 mark.
 */
#include "engine/assets/text_asset.h"

#include "engine/assets/asset_path.h"

namespace engine {

std::shared_ptr<TextAsset> TextAsset::Decode(std::span<const uint8_t> bytes, const std::string& file) {
    auto asset = std::make_shared<TextAsset>();
    asset->path = file;
    asset->name = std::string(asset_path::Stem(file));
    asset->text.assign(bytes.begin(), bytes.end());
    if (asset->text.starts_with("\xEF\xBB\xBF")) asset->text.erase(0, 3);
    return asset;
}

}  // namespace engine
