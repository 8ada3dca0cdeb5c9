// A real GL ES 3 context through SDL's offscreen driver, for tests that read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/gl/gl_render_device.h"
#include "engine/render/renderer.h"

namespace engine::testing_support {

struct GlTestContext {
    std::unique_ptr<SdlPlatform> platform;
    std::unique_ptr<Renderer> renderer;
    std::string whyNot;

    // Returns false with whyNot set when no context can be made here.
    bool Open(int width, int height) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        int sink = Log::AddSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) whyNot += std::string(text) + "; ";
        });
        PlatformConfig config;
        config.width = width;
        config.height = height;
        config.vsync = false;
        platform = SdlPlatform::Create(config);
        std::unique_ptr<GlRenderDevice> device = platform ? GlRenderDevice::Create() : nullptr;
        Log::RemoveSink(sink);
        if (!device) return false;
        renderer = std::make_unique<Renderer>(std::move(device));
        return true;
    }
};

}  // namespace engine::testing_support

// Skips the calling test, printing why, when no GL context can be created.
#define FF_REQUIRE_GL(ctx, w, h)                                                      \
    do {                                                                              \
        if (!(ctx).Open((w), (h))) GTEST_SKIP() << "no GL ES 3 context: " << (ctx).whyNot; \
    } while (0)
