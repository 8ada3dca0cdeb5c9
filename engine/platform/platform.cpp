/*
 * Picks the platform from the config, going headless on request or when SDL's cannot be created.
 */
#include "engine/platform/platform.h"

#include "engine/core/log.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/sdl_platform.h"

namespace engine {

std::unique_ptr<Platform> CreatePlatform(const PlatformConfig& config) {
    // Both headless paths use this size, so DrawableSize() reports the configured one.
    SurfaceSize size{config.width, config.height};
    if (config.headless) return std::make_unique<HeadlessPlatform>(size);
    auto sdl = SdlPlatform::Create(config);
    if (sdl) return sdl;
    Log::Error("platform: no window or GL ES 3 context; running headless with the null renderer");
    return std::make_unique<HeadlessPlatform>(size);
}

}  // namespace engine
