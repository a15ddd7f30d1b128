/*
 * Supplies the GLSL text for three vertex and fragment shader pairs: lit meshes, particles and the
 * interface. Renderer::InitGraphics builds one program from each pair, and the renderer's passes
 * then feed the attribute locations and set the uniforms by the names written here. A changed
 * location therefore has to change in SetUpStreamingVao or BindInstances too, and a changed
 * uniform name in the matching Set call. The fog code is a macro of string literals pasted into
 * two of the fragment shaders, and it is undefined at the end so that it does not reach including
 * files.
 */
#pragma once
// GLSL 3.30 core sources of the renderer's three programs. Internal to engine/render.
namespace engine::RenderShaders {

// Fog and light shared by the lit surfaces and the particles: linear fog by distance from the eye.
#define DD_FOG_GLSL                                                               \
    "uniform vec3 uCameraPos;\n"                                                  \
    "uniform vec3 uFogColor;\n"                                                   \
    "uniform vec3 uFog;  // start, end, on\n"                                     \
    "vec3 ApplyFog(vec3 rgb, vec3 world) {\n"                                     \
    "    if (uFog.z < 0.5) return rgb;\n"                                         \
    "    float d = length(world - uCameraPos);\n"                                 \
    "    float f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);\n" \
    "    return mix(uFogColor, rgb, f);\n"                                        \
    "}\n"

// Lit surfaces are drawn instanced: every renderer of the same mesh and look (texture, tiling,
// unlit, sides) is one instance of one draw, its world matrix, normal matrix, colour and emission
// read per instance, so a crowd of spectators in a palette of colours costs one draw per mesh.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;       // locations 3 to 6
layout(location = 7) in mat3 iNormalMatrix;  // locations 7 to 9
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec3 iEmission;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;  // scale xy, offset zw
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = iNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uViewProjection * world;
}
)";

// GLSL wants the version directive first, so it is a literal of its own ahead of the fog text,
// which also declares the uCameraPos the highlight reads. With fog from 0 to 300, a point 75 units
// away gets f = 225 / 300 = 0.75: three quarters surface colour, one quarter fog. Back faces flip
// their normal so that double-sided surfaces are lit on both sides. Emission is added after the
// lighting but before the fog, so a glow fades with distance too.
inline constexpr const char* kMeshFragment = "#version 330 core\n" DD_FOG_GLSL R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec3 vEmission;
uniform sampler2D uTexture;
uniform int uUnlit;
uniform float uLodBias;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 base = vColor * texture(uTexture, vUv, uLodBias);
    vec3 rgb = base.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 toLight = -uLightDirection;
        float diffuse = max(dot(n, toLight), 0.0);
        vec3 toEye = normalize(uCameraPos - vWorld);
        // The highlight's power of 48 by squaring (h^32 * h^16): the same value as pow() for a
        // fraction of its cost on a software rasteriser, which evaluates pow as exp2(log2).
        float h = max(dot(n, normalize(toLight + toEye)), 0.0);
        float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4, h16 = h8 * h8;
        float highlight = diffuse > 0.0 ? h16 * h16 * h16 : 0.0;
        // A sky above and a darker ground below, without a second light.
        float sky = 0.8 + 0.2 * n.y;
        rgb = base.rgb * (uAmbient * sky + uLightColor * diffuse) + uLightColor * highlight * 0.18;
    }
    rgb += vEmission;
    fragColor = vec4(ApplyFog(rgb, vWorld), base.a);
}
)";

// There is no model matrix: DrawParticles has already placed the corners in world space, and the
// position is passed on for the fog distance.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Fog changes the colour and leaves alpha alone, so the transparent edge of a dot stays
// transparent at every distance.
inline constexpr const char* kParticleFragment = "#version 330 core\n" DD_FOG_GLSL R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    fragColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
}
)";

// Positions are in canvas units, which uProjection maps to clip space. The fixed z of 0 lies
// midway between the near and far planes of -1 and 1 that DrawInterface gives it.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// With the white texture the product is just the vertex colour, so plain panels and textured quads
// share this program.
inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

#undef DD_FOG_GLSL

}  // namespace engine::RenderShaders
