// platform/sdl_platform: an SDL2 window with a GL ES 3.0 context current on the main thread.
// SDL_VIDEODRIVER=offscreen gives a real context (EGL) without a display.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>

#include "engine/platform/frame_pacer.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl_input.h"

namespace engine {

class SdlPlatform final : public Platform {
public:
    // Null (with the SDL error logged) when no window or no GL ES 3 context can be made.
    static std::unique_ptr<SdlPlatform> Create(const PlatformConfig& config);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool HasGraphics() const override { return context_ != nullptr; }
    void PollEvents(InputFrame& frame) override;
    void Present() override;
    SurfaceSize DrawableSize() const override;
    double NowSeconds() const override;
    std::string Describe() const override;

private:
    SdlPlatform() = default;
    bool Open(const PlatformConfig& config);
    void UpdateSizes();
    void StartPacing(const PlatformConfig& config);
    double RefreshHz() const;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    SdlInputTranslator input_;
    std::optional<FramePacer> pacer_;  // none: the swap alone paces (or nothing does)
    uint64_t startCounter_ = 0;
    bool videoInitialised_ = false;
};

}  // namespace engine
