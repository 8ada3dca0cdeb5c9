// Shared helpers of the game's views. SetSprite puts a sprite of a sprite pack on an image.
// Main thread only.
#pragma once

#include <string>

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
};

}  // namespace game
