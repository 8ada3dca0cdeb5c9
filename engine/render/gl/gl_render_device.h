// render/gl/gl_render_device: the OpenGL ES 3.0 backend. Draws into its own multisampled
// target (when the driver has samples), resolves it, and copies it to the window's
// framebuffer; screenshots read the resolved target. Needs a current GL ES 3 context.
#pragma once

#include <GLES3/gl3.h>

#include <memory>
#include <vector>

#include "engine/render/gl/gl_program.h"
#include "engine/render/render_device.h"

namespace engine {

class GlRenderDevice final : public RenderDevice {
public:
    // Null, with the reason logged, when the context is not GL ES 3 or a program fails.
    static std::unique_ptr<GlRenderDevice> Create();
    ~GlRenderDevice() override;
    GlRenderDevice(const GlRenderDevice&) = delete;
    GlRenderDevice& operator=(const GlRenderDevice&) = delete;

    std::string_view Name() const override { return "gles3"; }
    bool IsNull() const override { return false; }

    MeshId CreateMesh(const MeshData& mesh) override;
    void DestroyMesh(MeshId mesh) override;
    TextureId CreateTexture(const TextureDesc& desc, const uint8_t* texels) override;
    void UpdateTexture(TextureId texture, int x, int y, int width, int height, const uint8_t* texels,
                       int rowLength) override;
    void DestroyTexture(TextureId texture) override;

    void Execute(const DrawPlan& plan, int surfaceWidth, int surfaceHeight) override;
    std::optional<Image> ReadFrame() override;
    const DeviceStats& LastStats() const override { return stats_; }
    int MsaaSamples() const override { return samples_; }

private:
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct Texture {
        GLuint id = 0;
        TextureDesc desc;
    };
    struct Targets {
        int width = 0, height = 0;
        GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
        GLuint resolveFbo = 0, resolveColor = 0;
    };

    GlRenderDevice() = default;
    bool Init();
    void EnsureTargets(int width, int height);
    void DestroyTargets();
    void CreateShadowMap();
    void Upload(const DrawPlan& plan);
    void DrawShadows(const DrawPlan& plan);
    void DrawPass(const DrawPlan& plan, const PassPlan& pass, int width, int height);
    void SetFrameUniforms(const DrawPlan& plan);
    void SetPassUniforms(const PassPlan& pass);
    void DrawBatchNow(const DrawBatch& batch);
    void ApplyState(const DrawBatch& batch);
    void UseProgram(const gl::Program& program);
    void BindTexture(TextureId texture);
    void BindInstances(uint32_t first);
    void Present(int width, int height);

    gl::Program lit_, unlit_, shadow_, dynamic_;
    std::vector<Mesh> meshes_;        // by id; index 0 unused
    std::vector<Texture> textures_;   // by id; index 0 unused
    GLuint instanceVbo_ = 0, dynamicVbo_ = 0, dynamicIbo_ = 0, dynamicVao_ = 0;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    int shadowSize_ = 2048;
    Targets targets_;
    int samples_ = 0;
    bool swizzles_ = true;  // GL ES 3 has texture swizzles, WebGL 2 has not
    bool hasFrame_ = false;
    int checkedFrames_ = 0;
    DeviceStats stats_;
    // Cached state, so batches only pay for what changes.
    GLuint currentProgram_ = 0;
    GLuint currentTexture_ = 0;
    int blend_ = -1, depth_ = -1, cull_ = -1;
};

}  // namespace engine
