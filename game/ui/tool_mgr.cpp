/*
 * Stateless helpers that put sprites on images, parse hex colours and toss a coin. Bad input is
 * logged and answered with a fallback, not an exception.
 */
#include "game/ui/tool_mgr.h"

#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/ui_image.h"
#include "game/data/local_asset_mgr.h"

namespace game {

void ToolMgr::SetSprite(engine::UiImage* image, const std::string& spriteName, const std::string& atlasName,
                        bool setNative) {
    if (!image) return;
    auto sprite = LocalAssetMgr::Instance().Load_UISprite(atlasName, spriteName);
    if (!sprite) engine::Log::Error("setsprite is null" + atlasName + "/" + spriteName);
    // A missing sprite is passed on as well, so the previous picture does not linger; only the
    // resize below needs a real one.
    image->SetSprite(sprite);
    if (setNative && sprite) image->SetNativeSize();
}

engine::Color ToolMgr::HexToColor(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Alpha starts at 255, so six digits give an opaque colour: "#FF8000" becomes 255, 128, 0,
    // 255.
    uint8_t bytes[4] = {255, 255, 255, 255};
    // Only even lengths pass, which keeps hex[i + 1] in range below.
    bool ok = hex.size() == 6 || hex.size() == 8;
    for (size_t i = 0; ok && i < hex.size(); i += 2) {
        int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        ok = hi >= 0 && lo >= 0;
        if (ok) bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    if (!ok) {
        engine::Log::Error("HexToColor: \"" + std::string(hex) + "\" is not RRGGBB or RRGGBBAA");
        return engine::Color::White();
    }
    return engine::Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

bool ToolMgr::RangeTrueOrFalse() { return engine::Random::Value() >= 0.5f; }

}  // namespace game
