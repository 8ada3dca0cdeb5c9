/*
 * Holds shader sources as raw strings, each opening directly with its #version line because GLSL
 * ES allows nothing ahead of it. kMeshVertex hands world position, normal and shadow coordinates
 * to kLitFragment, which compares them with the depths laid down through kShadowVertex. The unlit
 * and dynamic fragment stages need just vUv and vColor. Outputs and inputs of paired stages must
 * agree in name and type.
 */
#include "engine/render/gl/gl_shaders.h"

namespace engine::gl {

// With an x scale of 2 the squared length is 4, so a normal's x becomes x / 4 * 2 = x / 2, as the
// inverse transpose gives. Sheared matrices break this. The 1e-12 floor avoids dividing by zero on
// a flattened axis, and vNormal is not unit length until the fragment stage normalises it.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // For rotation times scale the inverse transpose is the matrix with each column divided
    // by its squared length: exact for our placements and far cheaper than inverse().
    vec3 lengths2 = max(vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz),
                             dot(aModel2.xyz, aModel2.xyz)), vec3(1e-12));
    vNormal = mat3(model) * (aNormal / lengths2);
    vWorld = world.xyz;
    vUv = aUv;
    vColor = aColor;
    vShadow = uShadowMatrix * world;
    gl_Position = uViewProj * world;
}
)";

// uLightDir points from the light towards the scene and must be unit length, as it is negated but
// not normalised. Points outside the shadow map's x and y range count as lit. The depth bias grows
// from 0.0006 facing the light to 0.0031 edge-on, against self-shadowing. Diffuse wraps past the
// terminator: ndl -0.25 gives 0, 0 gives 0.2, 1 gives 1. Tonemap turns 1.0 into about 0.91 and
// approaches 1.
const char* const kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uCameraPos;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform float uExposure;
out vec4 fragColor;

float ShadowFactor(float ndl) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    float bias = 0.0006 + 0.0025 * (1.0 - clamp(ndl, 0.0, 1.0));
    float sum = 0.0;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            vec2 offset = vec2(float(i), float(j)) * uShadowTexel * 1.5;
            sum += texture(uShadowMap, vec3(p.xy + offset, p.z - bias));
        }
    }
    return sum / 9.0;
}

// Linear up to the knee, then highlights roll off instead of clipping, so bright lit
// surfaces keep their hue and saturation.
vec3 Tonemap(vec3 x) {
    const float knee = 0.75;
    vec3 over = max(x - knee, 0.0);
    return min(x, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
}

void main() {
    vec4 tex = texture(uTexture, vUv);
    vec3 albedo = pow(vColor.rgb * tex.rgb, vec3(2.2));
    vec3 n = normalize(vNormal);
    vec3 l = -uLightDir;
    vec3 v = normalize(uCameraPos - vWorld);
    float ndl = dot(n, l);
    float diffuse = clamp((ndl + 0.25) / 1.25, 0.0, 1.0);
    float lit = mix(1.0, ShadowFactor(ndl), uShadowStrength);
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float spec = pow(max(dot(n, h), 0.0), 48.0) * 0.18 * smoothstep(0.0, 0.2, ndl);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.25;
    vec3 color = albedo * (ambient * (1.0 + rim) + uLightColor * diffuse * lit) + uLightColor * spec * lit;
    fragColor = vec4(pow(Tonemap(color * uExposure), vec3(1.0 / 2.2)), vColor.a * tex.a);
}
)";

// Multiplies the stored colour values as they are, without the linear-space round trip of
// kLitFragment.
const char* const kUnlitFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// Keeps kMeshVertex's locations for position and model matrix, so the same vertex layout serves
// both. uViewProj must hold here what kMeshVertex gets as uShadowMatrix, or shadow lookups miss.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// Empty because depth is written without it, yet an ES 3.0 program does not link without a
// fragment stage.
const char* const kShadowFragment = R"(#version 300 es
void main() {}
)";

// Locations 1 and 2 mean uv and colour here, unlike in kMeshVertex, so the two need different
// vertex layouts.
const char* const kDynamicVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kDynamicFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace engine::gl
