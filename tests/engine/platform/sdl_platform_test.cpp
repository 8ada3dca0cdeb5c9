/*
 * Creates a real SDL window with a GL ES 3 context, then checks its size, GL version, event
 * polling and presenting.
 */
#include "engine/platform/sdl_platform.h"

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"

namespace engine {
namespace {

TEST(SdlPlatform, OffscreenDriverGivesAGles3ContextOfTheAskedSize) {
    // The final 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string errors;
    Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors += std::string(text) + "; ";
    });
    PlatformConfig config;
    config.width = 320;
    config.height = 568;
    config.vsync = false;
    auto platform = SdlPlatform::Create(config);
    // A machine without GL ES 3 skips the test instead of failing it.
    if (!platform) GTEST_SKIP() << "no GL ES 3 context: " << errors;
    EXPECT_TRUE(platform->HasGraphics());
    EXPECT_EQ(platform->DrawableSize().width, 320);
    EXPECT_EQ(platform->DrawableSize().height, 568);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // GL returns null when no context is current, so Create must have left its own current.
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version, "OpenGL ES 3", 11), 0) << version;
    InputFrame frame;
    platform->PollEvents(frame);  // nothing pending, must not wait
    EXPECT_TRUE(frame.pointers.empty());
    platform->Present();
    EXPECT_NE(platform->Describe().find("sdl:"), std::string::npos);
}

}  // namespace
}  // namespace engine
