// Shared helpers of the game's views: sprites of a sprite pack on images, colours written as hex
// text, and the even coin toss of the punches. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/color.h"

#include "game/core/singleton.h"

namespace engine {
class UiImage;
}

namespace game {

class ToolMgr : public Singleton<ToolMgr> {
public:
    // Loads "Atlas/<atlasName>/<spriteName>" and sets it on image (none when it is missing,
    // which is logged); setNative then sizes the image to the sprite's pixels. A null image
    // does nothing.
    static void SetSprite(engine::UiImage* image, const std::string& spriteName, const std::string& atlasName = "UI",
                          bool setNative = false);
    // "RRGGBBAA" or "RRGGBB" (an optional leading '#'), red, green, blue, alpha; anything else is
    // logged and reads as white.
    static engine::Color HexToColor(std::string_view hex);
    // True when a number drawn uniformly from [0, 1] is at least 0.5 (the run's seeded generator).
    static bool RangeTrueOrFalse();
};

}  // namespace game
