#include "game/ui/tool_mgr.h"

#include "engine/core/log.h"
#include "engine/ui/ui_image.h"
#include "game/data/local_asset_mgr.h"

namespace game {

void ToolMgr::SetSprite(engine::UiImage* image, const std::string& spriteName, const std::string& atlasName,
                        bool setNative) {
    if (!image) return;
    auto sprite = LocalAssetMgr::Instance().Load_UISprite(atlasName, spriteName);
    if (!sprite) engine::Log::Error("setsprite is null" + atlasName + "/" + spriteName);
    image->SetSprite(sprite);
    if (setNative && sprite) image->SetNativeSize();
}

}  // namespace game
