/*
 * Feeds hand-built SDL events to the input translator and checks the pointer, key, quit and resize
 * state it leaves in an InputFrame. The fixture sets the window and drawable sizes first, because
 * positions depend on both. Pointer events add up in one frame across Translate calls, so a test
 * can send a whole gesture and then check its steps in order. The remaining tests cover the key
 * mapping, the headless platform and the default window shape.
 */
#include "engine/platform/sdl_input.h"

#include <gtest/gtest.h>

#include "engine/platform/headless_platform.h"
#include "engine/platform/platform.h"

namespace engine {
namespace {

// Fields not set here stay zero. The default which of 0 differs from SDL_TOUCH_MOUSEID, so the
// event counts as coming from a real mouse.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from the top left, not in points as for
// the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

class SdlInputTest : public ::testing::Test {
protected:
    // A 540 x 960 window on a screen with twice as many pixels per point.
    void SetUp() override { input_.SetSizes({540, 960}, {1080, 1920}); }
    SdlInputTranslator input_;
    InputFrame frame_;
};

TEST_F(SdlInputTest, MouseDragBecomesPointerEventsInDrawablePixelsFromTheBottomLeft) {
    input_.Translate(MouseMotion(5, 5), frame_);  // hover: no pointer event
    // Two pixels per point and a flipped y axis: (10, 0) becomes x = 10 * 2 = 20 and y = 1920 - 0
    // * 2 = 1920.
    input_.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 0), frame_);
    input_.Translate(MouseMotion(20, 480), frame_);
    input_.Translate(MouseButton(SDL_MOUSEBUTTONUP, 540, 960), frame_);
    // The button is up again, so this motion is hover and the count stays at three.
    input_.Translate(MouseMotion(30, 30), frame_);
    ASSERT_EQ(frame_.pointers.size(), 3u);
    EXPECT_EQ(frame_.pointers[0].phase, PointerPhase::Down);
    EXPECT_EQ(frame_.pointers[0].position, Vec2(20, 1920));
    EXPECT_EQ(frame_.pointers[1].phase, PointerPhase::Move);
    EXPECT_EQ(frame_.pointers[1].position, Vec2(40, 960));
    EXPECT_EQ(frame_.pointers[2].phase, PointerPhase::Up);
    EXPECT_EQ(frame_.pointers[2].position, Vec2(1080, 0));
    for (const PointerEvent& p : frame_.pointers) EXPECT_EQ(p.pointerId, kMousePointerId);
}

TEST_F(SdlInputTest, FingersBecomePointersWithTheirOwnIds) {
    // x = 0.25 * 1080 = 270 and y = (1 - 0.75) * 1920 = 480.
    input_.Translate(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), frame_);
    input_.Translate(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), frame_);
    input_.Translate(Finger(SDL_FINGERUP, 7, 1.0f, 0.0f), frame_);
    ASSERT_EQ(frame_.pointers.size(), 3u);
    EXPECT_EQ(frame_.pointers[0].phase, PointerPhase::Down);
    EXPECT_EQ(frame_.pointers[0].pointerId, 7);
    EXPECT_EQ(frame_.pointers[0].position, Vec2(270, 480));
    EXPECT_EQ(frame_.pointers[1].position, Vec2(540, 960));
    EXPECT_EQ(frame_.pointers[2].phase, PointerPhase::Up);
    EXPECT_EQ(frame_.pointers[2].position, Vec2(1080, 1920));
}

TEST_F(SdlInputTest, MouseEventsSdlMirrorsFromTouchesAndOtherButtonsAreIgnored) {
    // SDL can send a mouse event as well for a touch; taking both would turn one tap into two
    // pointers.
    input_.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID), frame_);
    input_.Translate(MouseMotion(20, 20, SDL_TOUCH_MOUSEID), frame_);
    input_.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT), frame_);
    // None of the presses above counted, so this release has no press to end and must not produce
    // a lone Up.
    input_.Translate(MouseButton(SDL_MOUSEBUTTONUP, 10, 10), frame_);  // up without down
    EXPECT_TRUE(frame_.pointers.empty());
}

TEST_F(SdlInputTest, KeysReportHeldStateAndOneFrameEdges) {
    input_.Translate(KeyEvent(SDL_KEYDOWN, SDLK_w), frame_);
    input_.Translate(KeyEvent(SDL_KEYDOWN, SDLK_w), frame_);  // key repeat
    EXPECT_TRUE(frame_.keys.IsDown(Key::W));
    EXPECT_TRUE(frame_.keys.WasPressed(Key::W));
    // BeginFrame drops the pressed and released edges but keeps the held state, so W stays down
    // without counting as newly pressed.
    frame_.keys.BeginFrame();
    EXPECT_TRUE(frame_.keys.IsDown(Key::W));
    EXPECT_FALSE(frame_.keys.WasPressed(Key::W));
    input_.Translate(KeyEvent(SDL_KEYUP, SDLK_w), frame_);
    EXPECT_FALSE(frame_.keys.IsDown(Key::W));
    EXPECT_TRUE(frame_.keys.WasReleased(Key::W));
    // A key without a mapping must not leave Key::Unknown marked as held.
    input_.Translate(KeyEvent(SDL_KEYDOWN, SDLK_F12), frame_);  // not a debug key
    EXPECT_FALSE(frame_.keys.IsDown(Key::Unknown));
}

TEST(SdlKeys, MapsLettersDigitsAndControls) {
    EXPECT_EQ(KeyFromSdl(SDLK_a), Key::A);
    EXPECT_EQ(KeyFromSdl(SDLK_z), Key::Z);
    EXPECT_EQ(KeyFromSdl(SDLK_0), Key::Num0);
    EXPECT_EQ(KeyFromSdl(SDLK_9), Key::Num9);
    EXPECT_EQ(KeyFromSdl(SDLK_LEFT), Key::Left);
    EXPECT_EQ(KeyFromSdl(SDLK_RSHIFT), Key::Shift);
    EXPECT_EQ(KeyFromSdl(SDLK_F1), Key::Unknown);
}

TEST_F(SdlInputTest, QuitAndResizeAreReported) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    input_.Translate(quit, frame_);
    input_.Translate(resize, frame_);
    EXPECT_TRUE(frame_.quitRequested);
    EXPECT_TRUE(frame_.resized);
}

TEST(Platform, HeadlessConfigGivesAPlatformWithoutGraphics) {
    PlatformConfig config;
    config.headless = true;
    config.width = 300;
    config.height = 500;
    auto platform = CreatePlatform(config);
    ASSERT_NE(platform, nullptr);
    EXPECT_FALSE(platform->HasGraphics());
    EXPECT_EQ(platform->DrawableSize().width, 300);
    EXPECT_EQ(platform->DrawableSize().height, 500);
    EXPECT_EQ(platform->Describe(), "headless");
    InputFrame frame;
    platform->PollEvents(frame);
    EXPECT_TRUE(frame.pointers.empty());
    double t0 = platform->NowSeconds();
    // Two readings may fall on the same clock tick, so equal times are accepted.
    EXPECT_GE(platform->NowSeconds(), t0);
}

TEST(Platform, DefaultWindowIsPortrait) {
    PlatformConfig config;
    EXPECT_GT(config.height, config.width);
}

}  // namespace
}  // namespace engine
