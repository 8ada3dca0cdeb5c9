/*
 * Runs short applications and checks what they log. A screenshot that cannot be written must make
 * the run return 1 and give the true reason, which differs with and without a graphics context.
 * The platform must be announced once per start. FailedShots does the shared work: it listens for
 * errors, starts and runs the application, and hands back what was logged.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Collects error lines for as long as it lives. The sink holds this object's address, so the
// object must stay where it is, and the destructor must remove the sink before the list goes away.
class ScreenshotLog {
public:
    ScreenshotLog() {
        id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
            // The text arrives as a view, so it is copied into a string that can outlive the call.
            if (level == LogLevel::Error) errors.emplace_back(text);
        });
    }
    ~ScreenshotLog() { Log::RemoveSink(id_); }
    std::vector<std::string> errors;

private:
    int id_ = 0;
};

// The early shot goes to a folder that does not exist, so its write fails even with a context.
constexpr const char* kUnwritable = "/nonexistent-ff-dir/early.png";

// Three frames of 0.1 s end near 0.3 s: the shot at 0.1 s falls due, the one at 9 s does not.
Options ThreeFrames(bool headless) {
    Options o;
    o.headless = headless;
    o.fixedFrameTime = 0.1f;
    o.frames = 3;
    o.width = 64;
    o.height = 64;
    o.screenshots = {{0.1f, kUnwritable}, {9.0f, "late.png"}};
    return o;
}

// A run whose screenshots fail, on a platform with or without a GL context.
std::vector<std::string> FailedShots(bool headless, bool* hadGraphics, int* exitCode) {
    // Declared before the application so that errors from its construction and start are heard
    // too.
    ScreenshotLog log;
    Application app(ThreeFrames(headless));
    EXPECT_TRUE(app.Start());
    *hadGraphics = app.platform().HasGraphics();
    *exitCode = app.Run();
    return log.errors;
}

TEST(ApplicationTest, AHeadlessScreenshotAsksForAContext) {
    bool graphics = true;
    int code = 0;
    std::vector<std::string> errors = FailedShots(true, &graphics, &code);
    ASSERT_FALSE(graphics);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], std::string("screenshot ") + kUnwritable +
                             " not written: it needs a GL context (a window or SDL_VIDEODRIVER=offscreen)");
    EXPECT_EQ(errors[1], "screenshot late.png not written: the run ended before 9 s");
}

TEST(ApplicationTest, AFailedWriteWithAContextIsNotBlamedOnTheContext) {
    // The last argument, 0, keeps a video driver that is already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    bool graphics = false;
    int code = 0;
    std::vector<std::string> errors = FailedShots(false, &graphics, &code);
    if (!graphics) GTEST_SKIP() << "no GL context here";
    // The image writer names the path first; the application adds no blame on the context.
    EXPECT_EQ(code, 1);
    // Three errors rather than two, because here the image writer is reached and reports its own
    // failure first.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], std::string("image: ") + kUnwritable + ": cannot write PNG");
    EXPECT_EQ(errors[1], std::string("screenshot ") + kUnwritable + " not written");
    EXPECT_EQ(errors[2], "screenshot late.png not written: the run ended before 9 s");
}

TEST(ApplicationTest, ThePlatformIsNamedOnceInTheLog) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (bool headless : {true, false}) {
        std::vector<std::string> named;
        int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
            if (level == LogLevel::Info && text.rfind("platform: ", 0) == 0) named.emplace_back(text);
        });
        Application app(ThreeFrames(headless));
        EXPECT_TRUE(app.Start());
        // The sink refers to this iteration's list, so it must be gone before the list is.
        Log::RemoveSink(sink);
        EXPECT_EQ(named.size(), 1u) << (headless ? "headless" : "offscreen");
    }
}

}  // namespace
}  // namespace engine
