/*
 * Replays a draw plan with OpenGL ES 3. Execute uploads the plan's arrays, renders the shadow map,
 * draws each pass into a multisampled target, then resolves it to a single-sampled one and copies
 * that to the window. Meshes and textures are known by their slot in a vector, with slot 0 meaning
 * none. Members cache the bound program, texture, blend, depth and cull state to skip repeated GL
 * calls, so code that changes such state directly must also reset its cached value.
 */
#include "engine/render/gl/gl_render_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/gl/gl_shaders.h"

namespace engine {
namespace {

// Must match the attribute locations in the mesh and shadow vertex shaders; 0 to 2 hold the
// per-vertex data.
constexpr GLuint kInstanceAttrib = 3;  // model matrix columns 3..6, colour 7
// An upper limit: Init lowers it to what the context supports.
constexpr int kWantedSamples = 4;

// With a buffer bound, GL takes a byte offset through what is declared as a pointer.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Content colours are sRGB; the lit shader works in linear light.
Vec3 Linear(const Color& c, float scale = 1.0f) {
    return Vec3(std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)) * scale;
}

// Divisor 1 advances these five attributes once per instance instead of once per vertex. The
// settings are stored in the bound vertex array; the pointers are set later by BindInstances.
void SetupInstanceDivisors() {
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(kInstanceAttrib + i);
        glVertexAttribDivisor(kInstanceAttrib + i, 1);
    }
}

// A coverage region as white texels with the coverage as alpha, for contexts without texture
// swizzles (WebGL 2). rowLength 0: rows are width long.
std::vector<uint8_t> CoverageAsRgba(const uint8_t* coverage, int width, int height, int rowLength) {
    const size_t stride = static_cast<size_t>(rowLength > 0 ? rowLength : width);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    for (size_t y = 0; y < static_cast<size_t>(height); ++y)
        for (size_t x = 0; x < static_cast<size_t>(width); ++x)
            rgba[(y * static_cast<size_t>(width) + x) * 4 + 3] = coverage ? coverage[y * stride + x] : 0;
    return rgba;
}

}  // namespace

std::unique_ptr<GlRenderDevice> GlRenderDevice::Create() {
    // Null when no context is current, so the context has to be made current before Create.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        Log::Error(std::string("render: need an OpenGL ES 3 context, got ") + (version ? version : "none"));
        return nullptr;
    }
    std::unique_ptr<GlRenderDevice> device(new GlRenderDevice());
    // WebGL 2 has no texture swizzles; there glyphs are uploaded as white RGBA instead.
    device->swizzles_ = std::strstr(version, "WebGL") == nullptr;
    // On failure the device is destroyed on return, and its destructor releases what Init had
    // already made.
    if (!device->Init()) return nullptr;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info(std::string("render: ") + version + " on " + (renderer ? renderer : "?") + ", " +
              std::to_string(device->samples_) + "x MSAA");
    return device;
}

bool GlRenderDevice::Init() {
    lit_ = gl::BuildProgram("lit", gl::kMeshVertex, gl::kLitFragment);
    unlit_ = gl::BuildProgram("unlit", gl::kMeshVertex, gl::kUnlitFragment);
    shadow_ = gl::BuildProgram("shadow", gl::kShadowVertex, gl::kShadowFragment);
    dynamic_ = gl::BuildProgram("dynamic", gl::kDynamicVertex, gl::kDynamicFragment);
    if (!lit_.id || !unlit_.id || !shadow_.id || !dynamic_.id) return false;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = std::min(kWantedSamples, static_cast<int>(maxSamples));
    // Slot 0 stays empty so that id 0 can mean no mesh or no texture. The first texture created
    // therefore gets id 1, which BindTexture uses as its fallback.
    meshes_.resize(1);
    textures_.resize(1);
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &dynamicVbo_);
    glGenBuffers(1, &dynamicIbo_);
    glGenVertexArrays(1, &dynamicVao_);
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    // The index buffer binding belongs to the vertex array, so it is made while dynamicVao_ is
    // bound. Upload relies on this to reach the right buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), Offset(offsetof(DynamicVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), Offset(offsetof(DynamicVertex, uv)));
    // Colour bytes are normalised, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DynamicVertex), Offset(offsetof(DynamicVertex, color)));
    glBindVertexArray(0);
    CreateShadowMap();
    // Our meshes wind outward-facing triangles clockwise on screen (left-handed world).
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // GL holds errors until they are asked for, so this one query covers all the setup above.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        Log::Error("render: GL error " + std::to_string(error) + " while setting up the device");
        return false;
    }
    return true;
}

GlRenderDevice::~GlRenderDevice() {
    // Destroyed slots hold zero names and are skipped.
    for (Mesh& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    for (Texture& t : textures_)
        if (t.id) glDeleteTextures(1, &t.id);
    GLuint buffers[] = {instanceVbo_, dynamicVbo_, dynamicIbo_};
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &dynamicVao_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowMap_);
    DestroyTargets();
    for (gl::Program* p : {&lit_, &unlit_, &shadow_, &dynamic_}) gl::DestroyProgram(*p);
}

// Creates a depth texture that the lit shader samples with comparison, and a framebuffer with only
// that texture attached.
void GlRenderDevice::CreateShadowMap() {
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Together with the comparison mode below, linear filtering blends the results of neighbouring
    // depth tests, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // There is no colour attachment, so colour output and reading are turned off for this
    // framebuffer.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Warning("render: shadow map framebuffer incomplete; shadows will be missing");
    // Cleared once so a frame without casters samples "lit" everywhere.
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Deleting name 0 does nothing in GL, so this also works before any target exists. Resetting the
// struct makes the next EnsureTargets rebuild.
void GlRenderDevice::DestroyTargets() {
    glDeleteFramebuffers(1, &targets_.sceneFbo);
    glDeleteFramebuffers(1, &targets_.resolveFbo);
    GLuint rbs[] = {targets_.sceneColor, targets_.sceneDepth, targets_.resolveColor};
    glDeleteRenderbuffers(3, rbs);
    targets_ = {};
}

// Keeps the targets while the size is unchanged, and otherwise replaces them all. The scene target
// has multisampled colour and depth; the resolve target has plain colour in the same format, as a
// multisample resolve requires.
void GlRenderDevice::EnsureTargets(int width, int height) {
    if (targets_.width == width && targets_.height == height && targets_.sceneFbo) return;
    DestroyTargets();
    // The new resolve buffer holds no picture yet, so ReadFrame must return nothing until Execute
    // finishes a frame.
    hasFrame_ = false;
    targets_.width = width;
    targets_.height = height;
    glGenRenderbuffers(1, &targets_.sceneColor);
    glBindRenderbuffer(GL_RENDERBUFFER, targets_.sceneColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &targets_.sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, targets_.sceneDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &targets_.sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targets_.sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targets_.sceneDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render: scene framebuffer incomplete at " + std::to_string(width) + "x" + std::to_string(height));
    glGenRenderbuffers(1, &targets_.resolveColor);
    glBindRenderbuffer(GL_RENDERBUFFER, targets_.resolveColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &targets_.resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.resolveFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targets_.resolveColor);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render: resolve framebuffer incomplete");
}

MeshId GlRenderDevice::CreateMesh(const MeshData& data) {
    if (data.vertices.empty() || data.indices.empty()) {
        Log::Error("render: mesh without vertices or indices");
        return 0;
    }
    Mesh mesh;
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glGenBuffers(1, &mesh.ibo);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // Recorded in the vertex array, so it must be bound while mesh.vao is; each later draw then
    // finds its indices by binding the array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER, here mesh.vbo.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, uv)));
    SetupInstanceDivisors();
    glBindVertexArray(0);
    // Ids are slot numbers and slots are not reused, so the id of a destroyed mesh never comes to
    // mean another one.
    meshes_.push_back(mesh);
    return static_cast<MeshId>(meshes_.size() - 1);
}

void GlRenderDevice::DestroyMesh(MeshId id) {
    // Id 0, an unknown id and a mesh already destroyed are all ignored.
    if (id == 0 || id >= meshes_.size() || !meshes_[id].vao) return;
    Mesh& m = meshes_[id];
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    // The emptied slot has no vertex array, which is what the draw code tests before using a mesh.
    m = {};
}

TextureId GlRenderDevice::CreateTexture(const TextureDesc& desc, const uint8_t* texels) {
    if (desc.width <= 0 || desc.height <= 0) {
        Log::Error("render: texture with no size");
        return 0;
    }
    Texture tex{0, desc};
    glGenTextures(1, &tex.id);
    glBindTexture(GL_TEXTURE_2D, tex.id);
    // The bind above bypassed BindTexture, so the cached name is dropped and the next batch binds
    // afresh.
    currentTexture_ = 0;
    bool coverage = desc.format == TextureFormat::Coverage;
    // Rows of single-byte coverage need not be a multiple of 4 bytes long, which GL's default
    // alignment would assume.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (coverage && !swizzles_) {
        std::vector<uint8_t> rgba = CoverageAsRgba(texels, desc.width, desc.height, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, desc.width, desc.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, desc.width, desc.height, 0,
                     coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texels);
    }
    if (coverage && swizzles_) {
        // Sampled as white with the coverage as alpha, so text shares the UI shader.
        GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    }
    GLint mag = desc.linearFilter ? GL_LINEAR : GL_NEAREST;
    // Mipmapped textures use trilinear minification even when linearFilter is off, which then
    // affects magnification only.
    GLint min = desc.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : mag;
    if (desc.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    GLint wrap = desc.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    textures_.push_back(tex);
    return static_cast<TextureId>(textures_.size() - 1);
}

// Replaces a rectangle of an existing texture. The texels must be in the texture's own format: one
// byte each for coverage, four otherwise. rowLength is the source's row width in texels, so a
// region can be copied straight out of a larger image; 0 means rows are width long.
void GlRenderDevice::UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* texels,
                                   int rowLength) {
    if (id == 0 || id >= textures_.size() || !textures_[id].id) return;
    const Texture& tex = textures_[id];
    bool coverage = tex.desc.format == TextureFormat::Coverage;
    glBindTexture(GL_TEXTURE_2D, tex.id);
    currentTexture_ = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (coverage && !swizzles_) {
        std::vector<uint8_t> rgba = CoverageAsRgba(texels, width, height, rowLength);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return;
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Unpack state is global to the context, so it goes back to 0 or the next CreateTexture would
    // read its rows with this stride.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlRenderDevice::DestroyTexture(TextureId id) {
    if (id == 0 || id >= textures_.size() || !textures_[id].id) return;
    glDeleteTextures(1, &textures_[id].id);
    textures_[id] = {};
    // GL may hand the deleted name out again, so the cache must not keep it.
    currentTexture_ = 0;
}

// Sends the whole frame's data at once; batches then refer to it by offset. Respecifying the
// storage each frame lets the driver hand out fresh memory instead of waiting for draws still
// using the old.
void GlRenderDevice::Upload(const DrawPlan& plan) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.instances.size() * sizeof(InstanceData)),
                 plan.instances.data(), GL_STREAM_DRAW);
    // Brings back the dynamic index buffer, which the second upload below fills without binding
    // it.
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.dynamic.vertices.size() * sizeof(DynamicVertex)),
                 plan.dynamic.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.dynamic.indices.size() * sizeof(uint32_t)),
                 plan.dynamic.indices.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
}

void GlRenderDevice::UseProgram(const gl::Program& program) {
    if (currentProgram_ == program.id) return;
    glUseProgram(program.id);
    currentProgram_ = program.id;
}

void GlRenderDevice::BindTexture(TextureId id) {
    // Unknown, zero and destroyed ids all end up with name 0 and take the fallback.
    GLuint name = id < textures_.size() ? textures_[id].id : 0;
    if (!name && textures_.size() > 1) name = textures_[1].id;  // the white texture, created first
    if (name == currentTexture_) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    currentTexture_ = name;
}

// Points the instance attributes at record first, because ES 3.0 instanced draws cannot start at a
// later instance. The pointers are written into the bound vertex array, so the mesh's array must
// be bound before this call.
void GlRenderDevice::BindInstances(uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
    // A mat4 attribute takes four locations, one per column. The matrix is read from the start of
    // InstanceData.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kInstanceAttrib + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              Offset(base + c * sizeof(Vec4)));
    glVertexAttribPointer(kInstanceAttrib + 4, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          Offset(base + offsetof(InstanceData, color)));
}

// Sets what stays the same for all cameras. Uniform values are kept by the program, so later
// program switches do not lose them.
void GlRenderDevice::SetFrameUniforms(const DrawPlan& plan) {
    const DirectionalLight& light = plan.light;
    UseProgram(lit_);
    glUniform3fv(lit_.lightDir, 1, glm::value_ptr(math::Normalized(light.direction)));
    glUniform3fv(lit_.lightColor, 1, glm::value_ptr(Linear(light.color, light.intensity)));
    glUniform3fv(lit_.skyColor, 1, glm::value_ptr(Linear(light.ambientSky)));
    glUniform3fv(lit_.groundColor, 1, glm::value_ptr(Linear(light.ambientGround)));
    // Zero strength turns shadows off in the shader when the plan has none, so the matrix set
    // below does not matter then.
    glUniform1f(lit_.shadowStrength, plan.shadow.enabled ? std::clamp(light.shadowStrength, 0.0f, 1.0f) : 0.0f);
    glUniform1f(lit_.exposure, 1.0f);
    glUniform2f(lit_.shadowTexel, 1.0f / static_cast<float>(shadowSize_), 1.0f / static_cast<float>(shadowSize_));
    // Depth maps [-1, 1] to [0, 1] like the texture lookups.
    glUniformMatrix4fv(lit_.shadowMatrix, 1, GL_FALSE, glm::value_ptr(plan.shadow.lightViewProjection));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    // Unit 0 must be active again: CreateTexture, UpdateTexture and BindTexture bind there, and
    // would otherwise replace the shadow map.
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderDevice::SetPassUniforms(const PassPlan& pass) {
    // The shadow program is left out because its matrix is the light's, set in DrawShadows.
    for (const gl::Program* p : {&lit_, &unlit_, &dynamic_}) {
        UseProgram(*p);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
        if (p->cameraPos >= 0) glUniform3fv(p->cameraPos, 1, glm::value_ptr(pass.camera.position));
    }
}

// Applies only the differences from the cached state. The value -1 matches no mode and so forces
// the calls.
void GlRenderDevice::ApplyState(const DrawBatch& b) {
    int blend = static_cast<int>(b.blend);
    if (blend != blend_) {
        if (b.blend == BlendMode::Opaque) glDisable(GL_BLEND);
        else glEnable(GL_BLEND);
        // The separate alpha factors accumulate coverage: source alpha 0.5 over 0.2 gives 0.5 +
        // 0.2 * 0.5 = 0.6. Additive blending below leaves the target's alpha as it was.
        if (b.blend == BlendMode::Alpha) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        if (b.blend == BlendMode::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        blend_ = blend;
    }
    int depth = static_cast<int>(b.depth);
    if (depth != depth_) {
        if (b.depth == DepthMode::Off) glDisable(GL_DEPTH_TEST);
        else glEnable(GL_DEPTH_TEST);
        // The depth mask governs glClear as well as draws, so code that clears depth sets it to
        // true first.
        glDepthMask(b.depth == DepthMode::ReadWrite ? GL_TRUE : GL_FALSE);
        depth_ = depth;
    }
    int cull = b.cullBackFaces ? 1 : 0;
    if (cull != cull_) {
        if (cull) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        cull_ = cull;
    }
}

// The meaning of first and count depends on the program: a range of indices for dynamic batches, a
// range of instances for mesh batches.
void GlRenderDevice::DrawBatchNow(const DrawBatch& b) {
    ApplyState(b);
    BindTexture(b.texture);
    if (b.program == BatchProgram::Dynamic) {
        UseProgram(dynamic_);
        glBindVertexArray(dynamicVao_);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT, Offset(b.first * sizeof(uint32_t)));
        stats_.drawCalls++;
        return;
    }
    // A batch whose mesh was destroyed after the plan was built is skipped and not counted.
    if (b.mesh == 0 || b.mesh >= meshes_.size() || !meshes_[b.mesh].vao) return;
    const Mesh& mesh = meshes_[b.mesh];
    UseProgram(b.program == BatchProgram::Lit ? lit_ : unlit_);
    glBindVertexArray(mesh.vao);
    BindInstances(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    stats_.drawCalls++;
}

void GlRenderDevice::DrawShadows(const DrawPlan& plan) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // The mask was set outside ApplyState, so the cached depth mode no longer describes the GL
    // state.
    depth_ = -1;
    // Done even when shadows are off, so that no old shadows stay in the map.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!plan.shadow.enabled) return;
    UseProgram(shadow_);
    glUniformMatrix4fv(shadow_.viewProj, 1, GL_FALSE, glm::value_ptr(plan.shadow.lightViewProjection));
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes caster depths slightly away from the light, more so on steep slopes, so that surfaces
    // do not shadow themselves.
    glPolygonOffset(1.5f, 3.0f);
    for (const DrawBatch& b : plan.shadow.casters) {
        if (b.mesh == 0 || b.mesh >= meshes_.size() || !meshes_[b.mesh].vao) continue;
        ApplyState(b);
        glBindVertexArray(meshes_[b.mesh].vao);
        BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, meshes_[b.mesh].indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        stats_.drawCalls++;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderDevice::DrawPass(const DrawPlan& plan, const PassPlan& pass, int width, int height) {
    (void)plan;
    // The viewport is in fractions of the target with y measured from the bottom, as GL does: x
    // 0.25 of 1280 pixels is 320.
    const RectF& v = pass.camera.viewport;
    GLint x = static_cast<GLint>(std::lround(v.x * static_cast<float>(width)));
    GLint y = static_cast<GLint>(std::lround(v.y * static_cast<float>(height)));
    GLsizei w = static_cast<GLsizei>(std::lround(v.width * static_cast<float>(width)));
    GLsizei h = static_cast<GLsizei>(std::lround(v.height * static_cast<float>(height)));
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    if (pass.camera.clear != CameraClear::Nothing) {
        // glClear ignores the viewport but obeys the scissor box, which keeps one camera's clear
        // from wiping its neighbours.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glDepthMask(GL_TRUE);
        depth_ = -1;
        // Each clear mode other than Nothing resets depth, so this camera draws over earlier ones;
        // Color wipes their colour too.
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (pass.camera.clear == CameraClear::Color) {
            const Color& c = pass.camera.clearColor;
            glClearColor(c.r, c.g, c.b, c.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
        glDisable(GL_SCISSOR_TEST);
    }
    SetPassUniforms(pass);
    for (const DrawBatch& b : pass.batches) DrawBatchNow(b);
}

// Resolves into our own buffer first, for two reasons: a multisample resolve needs matching
// formats, which the window may not have, and ReadFrame can read the picture from there
// afterwards.
void GlRenderDevice::Present(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targets_.resolveFbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_.resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Runs one frame. Upload must come before any drawing, and the shadow map must be complete before
// the lit passes sample it. An empty size, as with a minimised window, draws nothing and leaves
// the stats at zero.
void GlRenderDevice::Execute(const DrawPlan& plan, int width, int height) {
    stats_ = {};
    if (width <= 0 || height <= 0) return;
    EnsureTargets(width, height);
    // Other code may have changed GL state since the last frame, as BuildProgram does with the
    // program in use, so nothing cached is carried over.
    currentProgram_ = 0;
    currentTexture_ = 0;
    blend_ = depth_ = cull_ = -1;
    Upload(plan);
    DrawShadows(plan);
    SetFrameUniforms(plan);
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.sceneFbo);
    // When the first camera clears colour over the full target, a separate clear would be wasted.
    // Otherwise the target is made black, so areas no camera covers do not show the previous
    // frame.
    bool firstClearsAll = !plan.passes.empty() && plan.passes[0].camera.clear == CameraClear::Color &&
                          plan.passes[0].camera.viewport == RectF{0, 0, 1, 1};
    if (!firstClearsAll) {
        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const PassPlan& pass : plan.passes) DrawPass(plan, pass, width, height);
    glBindVertexArray(0);
    Present(width, height);
    hasFrame_ = true;
    stats_.instances = plan.instances.size();
    stats_.dynamicVertices = plan.dynamic.vertices.size();
    stats_.passes = plan.passes.size();
    // glGetError waits for a threaded driver to catch up, so only the first frames ask.
    if (checkedFrames_ < 3) {
        ++checkedFrames_;
        GLenum error = glGetError();
        if (error != GL_NO_ERROR) Log::Warning("render: GL error " + std::to_string(error) + " during the frame");
    }
}

// Returns the last finished frame, or nothing before the first one and after a resize until the
// next. It reads the resolved target because glReadPixels cannot read a multisampled one.
std::optional<Image> GlRenderDevice::ReadFrame() {
    if (!hasFrame_) return std::nullopt;
    Image image(targets_.width, targets_.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_.resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, targets_.width, targets_.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    FlipVertically(image);  // GL rows run bottom-up
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // a screenshot is opaque
    return image;
}

}  // namespace engine
