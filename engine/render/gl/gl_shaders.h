// render/gl/gl_shaders: GLSL ES 3.00 sources of the GL backend's programs.
#pragma once

namespace engine::gl {

// Meshes: per-vertex position, normal, uv; per-instance model matrix and colour.
extern const char* const kMeshVertex;
// Directional light with a hemisphere ambient, soft wrap, a touch of specular and rim, and
// filtered shadow-map lookups; lighting is done in linear space.
extern const char* const kLitFragment;
extern const char* const kUnlitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// CPU-built geometry (lines, trails, particles, UI, text): position, uv, packed colour.
extern const char* const kDynamicVertex;
extern const char* const kDynamicFragment;

}  // namespace engine::gl
