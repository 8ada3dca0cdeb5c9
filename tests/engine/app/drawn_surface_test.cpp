#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/app/standard_frame.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

struct SurfaceCase {
    std::string name;
    std::optional<SurfaceSize> surface;  // none: the frame has no surface source
    int width, height;                   // the screen size the game reads afterwards
};

// A window can be drawn with no pixels for a moment (minimised, mid-rotation); the game's taps,
// strokes and layout read the screen size, so such a draw must leave it as it was.
TEST(DrawnSurfaceTest, OnlyASurfaceWithPixelsChangesTheScreenTheGameReads) {
    const SurfaceCase cases[] = {
        {"no surface source", std::nullopt, 750, 1334},
        {"minimised", SurfaceSize{0, 0}, 750, 1334},
        {"no height", SurfaceSize{750, 0}, 750, 1334},
        {"no width", SurfaceSize{0, 1334}, 750, 1334},
        {"resized", SurfaceSize{800, 600}, 800, 600},
    };
    for (const SurfaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        GameObject* go = scene.CreateObject("Camera");
        go->transform().SetPosition(Vec3(0, 10, -10));
        go->transform().LookAt(Vec3(0));
        Camera* camera = go->AddComponent<Camera>();
        Canvas::SetScreenSize({750, 1334});
        const Vec3 centreOfTheCanvas(375, 667, 0);
        const Vec3 before = camera->ScreenPointToRay(centreOfTheCanvas).direction;

        FrameSources sources;
        if (c.surface) sources.screenSize = [size = *c.surface] { return size; };
        StandardFrame frame(scene, sources);
        frame.EnableDrawing(false);
        int warnings = 0;
        auto sink = Log::AddSink([&](LogLevel level, std::string_view) { warnings += level != LogLevel::Info; });
        for (int i = 0; i < 3; ++i) frame.RunFrame(1.0f / 60.0f);
        Log::RemoveSink(sink);

        EXPECT_EQ(warnings, 0) << "an empty surface is a normal state, not a bad size";

        EXPECT_EQ(Screen::width(), c.width);
        EXPECT_EQ(Screen::height(), c.height);
        const Vec3 after = camera->ScreenPointToRay(centreOfTheCanvas).direction;
        EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
        if (c.width == 750) {
            EXPECT_LT(glm::length(after - before), 1e-5f) << "the same tap now aims elsewhere";
        }
    }
}

}  // namespace
}  // namespace engine
