// Cost of one battle-like frame: 300 mesh renderers, 4 drawn lines, 2 trails, 200 particles
// and a full canvas (60 quads, 20 labels). Measured as CPU time of the calling thread: the
// CPU-side build alone (null device), and build plus GL ES 3 submission through SDL's offscreen
// driver, with Mesa's driver on the calling thread and on its own thread.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/camera_math.h"
#include "engine/render/gl/gl_render_device.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

constexpr int kWidth = 540, kHeight = 960;

// The constructor makes all the content once from fixed formulas, so each iteration and both
// devices get the same frame; Fill then submits it again each time. The mesh ids come from the
// renderer passed in, so a frame belongs with that renderer.
struct BattleFrame {
    struct Mesh {
        MeshId mesh;
        MaterialParams material;
        Mat4 world;
        int layer;
    };
    std::vector<Mesh> meshes;
    std::vector<std::vector<Vec3>> lines;
    std::vector<std::vector<RibbonPoint>> trails;
    std::vector<std::vector<ParticleQuad>> particles;
    std::vector<UiQuad> quads;
    std::vector<std::string> labels;
    CameraDesc battle, ui, overlay;

    explicit BattleFrame(const Renderer& r) {
        battle = PerspectiveCamera(Vec3(0, 22.37f, -20), math::Euler(48, 0, 0), 40, float(kWidth) / kHeight);
        // This mask takes in layer 12 too, so the lines drawn there pass both this camera's mask
        // and the ui camera's.
        battle.cullingMask = ~LayerBit(13);
        // Copied once battle is complete, so both share one pose and lens; only the depth, clear
        // mode and mask set below differ.
        ui = battle;
        ui.depth = 1;
        ui.clear = CameraClear::Depth;
        ui.cullingMask = LayerBit(12);
        overlay = OverlayCamera(kWidth, kHeight);
        overlay.cullingMask = LayerBit(31);
        const MeshId parts[] = {r.Primitive(PrimitiveType::Capsule), r.Primitive(PrimitiveType::Sphere),
                                r.Primitive(PrimitiveType::Box), r.Primitive(PrimitiveType::Cylinder)};
        const Color colors[] = {Color(1, 0.35f, 0), Color(0.25f, 0.55f, 0.95f), Color(0.95f, 0.95f, 0.95f),
                                Color(0.74f, 0.74f, 0.74f), Color(0.55f, 0.45f, 0.4f)};
        // The meshes lie on a spiral with radii from 1 to 7.6. Shape goes by i % 4 and colour by i
        // % 5, which gives 20 combinations.
        for (int i = 0; i < 300; ++i) {
            float a = float(i) * 0.37f, r0 = 1.0f + float(i % 23) * 0.3f;
            Vec3 p(std::cos(a) * r0, 0.5f + float(i % 5) * 0.4f, std::sin(a) * r0);
            // Six of the 300 are transparent (0, 50, ... 250). All six have i % 5 == 0, so they
            // share the first colour, at half alpha.
            ShaderKind shader = i % 50 == 0 ? ShaderKind::Transparent : ShaderKind::Lit;
            Color c = colors[i % 5];
            if (shader == ShaderKind::Transparent) c.a = 0.5f;
            meshes.push_back({parts[i % 4], {c, shader, 0},
                              math::TRS(p, math::Euler(0, float(i) * 7, 0), Vec3(0.4f, 0.5f, 0.4f)), i % 7 == 0 ? 9 : 0});
        }
        for (int l = 0; l < 4; ++l) {
            std::vector<Vec3> pts;
            for (int k = 0; k < 30; ++k) pts.push_back(Vec3(-4 + 0.27f * k, 0.3f + l, std::sin(k * 0.3f + l) * 2));
            lines.push_back(pts);
        }
        for (int t = 0; t < 2; ++t) {
            std::vector<RibbonPoint> pts;
            for (int k = 0; k < 20; ++k) {
                // Dividing by 19 for 20 points makes f run from 0 to exactly 1, so the last point
                // has zero width and zero alpha.
                float f = float(k) / 19;
                pts.push_back({Vec3(t * 2.0f - f, 1.4f + f * 0.5f, -1 - f), 0.4f * (1 - f), Color(1, 0.9f, 0.4f, 1 - f)});
            }
            trails.push_back(pts);
        }
        for (int s = 0; s < 2; ++s) {
            std::vector<ParticleQuad> quadsOfSystem;
            for (int k = 0; k < 100; ++k)
                quadsOfSystem.push_back({Vec3(s * 3.0f + std::cos(k * 2.4f), 2 + std::sin(k * 1.3f), std::sin(k * 2.4f)),
                                         Vec2(0.3f), float(k * 13), Color(1, 0.75f, 0.3f, 0.8f)});
            particles.push_back(quadsOfSystem);
        }
        // Six columns and ten rows, 90 apart: quad 59 sits at x 450, y 810, so the grid stays
        // inside the 540 by 960 frame. Every tenth quad is a radial fill, six in all.
        for (int q = 0; q < 60; ++q) {
            UiQuad quad;
            quad.rect = {float(q % 6) * 90.0f, float(q / 6) * 90.0f, 80, 80};
            quad.color = Color(0.1f, 0.1f, 0.1f, 0.5f);
            if (q % 10 == 0) {
                quad.fill = FillMethod::Radial360;
                quad.fillAmount = 0.6f;
            }
            quads.push_back(quad);
        }
        // Seven labels (t = 0, 3, ... 18) repeat one text and the other 13 differ by number, so
        // the frame has both repeated and distinct strings.
        for (int t = 0; t < 20; ++t) labels.push_back(t % 3 ? "Level " + std::to_string(t + 1) : "YOU WIN! 12345");
    }

    void Fill(RenderList& list) const {
        // The list is reused between iterations, so without this each frame would pile onto the
        // one before.
        list.Clear();
        list.AddCamera(battle);
        list.AddCamera(ui);
        list.AddCamera(overlay);
        list.SetLight(DirectionalLight{});
        for (const Mesh& m : meshes) list.DrawMesh(m.mesh, m.material, m.world, m.layer);
        for (const auto& l : lines) list.DrawLine(l, 0.3f, Color(1, 1, 1, 0.85f), 12);
        for (const auto& t : trails) list.DrawRibbon(t, BlendMode::Additive);
        for (const auto& p : particles) list.DrawParticles(p, 0, BlendMode::Additive);
        TextStyle style;
        style.fontSize = 28;
        style.anchor = TextAnchor::MiddleCenter;
        for (size_t i = 0; i < quads.size(); ++i) {
            list.DrawUiQuad(quads[i], 31);
            // Every third quad carries a label: quad 57 takes label 19, the last. The size check
            // matters only if the two counts stop matching.
            if (i % 3 == 0 && i / 3 < labels.size())
                list.DrawText(Mat4(1.0f), quads[i].rect, labels[i / 3], style, Color::White(), 31);
        }
    }
};

// The renderer, frame and list are made before the loop, so only filling the list and rendering it
// are timed.
void BM_RenderFrameCpuBuild(benchmark::State& state) {
    Log::SetStderr(false);
    Renderer renderer(std::make_unique<NullRenderDevice>());
    BattleFrame frame(renderer);
    RenderList list;
    for (auto _ : state) {
        frame.Fill(list);
        renderer.Render(list, kWidth, kHeight);
        benchmark::DoNotOptimize(renderer.LastPlan().instances.data());
    }
    // Each iteration submits the same content, so the last plan stands for all of them.
    state.counters["draw_calls"] = double(renderer.LastPlan().DrawCallCount());
    state.counters["dynamic_vertices"] = double(renderer.LastPlan().dynamic.vertices.size());
}
BENCHMARK(BM_RenderFrameCpuBuild)->Unit(benchmark::kMicrosecond);

// threadedDriver: Mesa's glthread runs the driver (with llvmpipe, also its vertex stage and
// binning) on a thread of its own, as a phone's GPU driver does; the calling thread then pays only
// for building the frame and queueing the calls.
void RenderFrameGl(benchmark::State& state, bool threadedDriver) {
    Log::SetStderr(false);
    // Set before the platform is created, since SDL picks its driver when video starts. The final
    // 0 keeps a value the caller has already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The environment outlives this run, so both cases set it outright; otherwise a threaded run
    // before this one, or the shell, would decide the mode. It must precede context creation, when
    // Mesa reads it.
    if (threadedDriver) setenv("mesa_glthread", "true", 1);
    else unsetenv("mesa_glthread");
    PlatformConfig config;
    config.width = kWidth;
    config.height = kHeight;
    config.vsync = false;
    auto platform = SdlPlatform::Create(config);
    // The device needs the platform's context, so a failed platform also leaves it null and one
    // check covers both.
    auto device = platform ? GlRenderDevice::Create() : nullptr;
    if (!device) {
        state.SkipWithError("no GL ES 3 context through SDL's offscreen driver");
        return;
    }
    // Declared after platform and so destroyed before it, which lets the device go while its
    // context still exists.
    Renderer renderer(std::move(device));
    BattleFrame frame(renderer);
    RenderList list;
    for (auto _ : state) {
        frame.Fill(list);
        renderer.Render(list, kWidth, kHeight);
        // The GPU's (llvmpipe's) own threads draw; waiting for them is not submission cost.
        state.PauseTiming();
        // Draining the work here also means the next timed frame starts with nothing left over
        // from this one.
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = double(renderer.Device().LastStats().drawCalls);
}

void BM_RenderFrameGlOffscreen(benchmark::State& state) { RenderFrameGl(state, false); }
void BM_RenderFrameGlOffscreenThreadedDriver(benchmark::State& state) { RenderFrameGl(state, true); }
// A fixed count: the timed part is short, but each frame also waits for software rasterising.
BENCHMARK(BM_RenderFrameGlOffscreen)->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_RenderFrameGlOffscreenThreadedDriver)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
}  // namespace engine
