/*
 * Draws a frame in passes: shadow map, opaque items, contact shadows (themed look), sky,
 * see-through items, lines, particles and, when scaled, a stretch onto the caller's framebuffer.
 * Init must succeed before Render. Render settles the palette, then BuildBatches turns the items
 * into instances and batches, which UploadInstances sends once and DrawBatches replays by range
 * for the shadow and view passes. LightViewProjection also records the shadow texel's world size
 * for the lit shader. The passes hand GL state on to each other, so changing what one leaves
 * behind affects the next.
 */
#include "app/gl/SceneRenderer.h"

#include "app/gl/LineMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScale.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Transform.h"

namespace desktop {

using engine::Quat;
using engine::Vec3;

namespace {

constexpr float kShadowDistance = 20;  // metres in front of the camera that receive shadows
// Distances from the camera at which the basic look's haze begins and is complete. The shaders run
// a smoothstep between them, so a surface 20 away is (20 - 6) / 28 = half hazed.
constexpr float kFogStart = 6, kFogEnd = 34;

// Per-instance attributes (one set per drawn item), shared by the lit and the depth pass.
#define INSTANCE_ATTRIBUTES                                                                       \
    "layout(location = 2) in mat4 aModel;\n"        /* locations 2-5 */                           \
    "layout(location = 6) in mat3 aNormalMatrix;\n" /* locations 6-8 */                           \
    "layout(location = 9) in vec4 aColor;\n"                                                      \
    "layout(location = 10) in vec4 aSurface;\n" /* smoothness, ground, lift, pattern */           \
    "uniform int uStretch;\n" /* The shared capsule's halves sit at |y| >= 1; each instance moves \
                                 them to its lift. */                                             \
    "vec3 Stretched(vec3 p) {\n"                                                                  \
    "    if (uStretch == 1) p.y -= sign(p.y) * (1.0 - aSurface.z);\n"                             \
    "    return p;\n"                                                                             \
    "}\n"

// Stretched() shifts each capsule half by 1 - lift. For a capsule 2 diameters tall the lift is
// 0.5, so the shared mesh's tip at y = 1.5 moves to 1.0, half the wanted height. The normals need
// no change because each half only slides. vLocal keeps the unshifted position. The specular
// exponent runs from 8 at shine 0 to 1024 at shine 1.
const char* kLitVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 1) in vec3 aNormal;\n" INSTANCE_ATTRIBUTES R"(
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec3 vSurface;
flat out float vShine;
flat out float vGloss;
out vec3 vLocal;
void main() {
    vec4 world = aModel * vec4(Stretched(aPosition), 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor;  // linear light: converted once per item on the CPU
    vSurface = vec3(aSurface.xy, aSurface.w);
    // The specular exponent is the item's: worked out per vertex, not per fragment.
#ifdef THEMED
    // Bodies are a little glossier than their material says, so their curves catch the sun.
    vShine = aSurface.y > 0.5 ? aSurface.x : max(aSurface.x, 0.3);
#else
    vShine = aSurface.x;
#endif
    vGloss = exp2(3.0 + 7.0 * vShine);
    vLocal = aPosition;
    gl_Position = uViewProjection * world;
}
)";

// Lighting is worked out in linear light and converted to display colour at the end. A fragment
// outside the light's box counts as lit. Wrapped diffuse gives 0.25 / 1.25 = 0.2 where the light
// only grazes the surface, and the shadow term fades out for surfaces turned away from the light,
// which are dark already. Flipping the normal by gl_FrontFacing relies on Render declaring
// clockwise faces as front ones: with the other winding, outward normals would be turned inward.
const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec3 vSurface;
flat in float vShine;
flat in float vGloss;
in vec3 vLocal;
out vec4 fragColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uSkyColor;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform mat4 uLightViewProjection;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uNormalOffset;
#ifdef THEMED
uniform vec3 uSkyFill;
uniform vec3 uGroundFill;
uniform vec3 uGroundColor;  // linear
uniform sampler2D uGroundTexture;  // the pattern's factors for the ground colour (halved)
uniform float uGroundTile;         // metres of floor one repeat covers
uniform vec3 uFogDisplay;          // the haze in display colour
#endif

// pow(c, 1 / 2.2) within 1/255 everywhere in 0..1, from two square roots: a third of the cost
// of the logarithm and exponential that pow() takes per channel on a software renderer.
vec3 ToDisplay(vec3 c) {
    vec3 s = sqrt(max(c, vec3(0.0)));
    return 0.9550167 * s - 0.0511517 * c + 0.0955154 * sqrt(s);
}

// Box-filtered checker: tiles without shimmering in the distance.
float Checker(vec2 p) {
    vec2 w = max(fwidth(p), vec2(1e-4));
    vec2 i = 2.0 * (abs(fract((p - 0.5 * w) * 0.5) - 0.5) - abs(fract((p + 0.5 * w) * 0.5) - 0.5)) / w;
    return 0.5 - 0.5 * i.x * i.y;
}

#ifdef THEMED
// Half a step of noise against 8-bit bands: interleaved gradient noise, two multiplies and two
// fractions in place of a sine per pixel.
float Dither() {
    return (fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
}
// The floor's top: the theme's material in world metres, so it lies still under moving bodies.
vec3 GroundAlbedo(vec2 p) {
    return uGroundColor * texture(uGroundTexture, p / uGroundTile).rgb * 2.0;
}
// A filmic curve: highlights roll off instead of clipping, the midtones keep their contrast.
vec3 Filmic(vec3 x) {
    x *= 0.72;
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
#endif

float Shadow(vec3 n) {
    // Sampled a little off the surface along its normal, which keeps surfaces from shadowing
    // themselves without lifting contact shadows off the floor.
    vec4 p = uLightViewProjection * vec4(vWorld + n * uNormalOffset, 1.0);
    vec3 s = p.xyz / p.w * 0.5 + 0.5;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
#if defined(ONE_TAP)
    // The low quality: one bilinear comparison of a coarser map, soft enough at phone sizes.
    return texture(uShadowMap, vec3(s.xy, s.z - 0.0006));
#elif defined(THEMED)
    // Two bilinear comparisons across a diagonal: the soft edge of four at the cost the themed
    // ground's texture needs.
    float a = texture(uShadowMap, vec3(s.xy + vec2(-0.6, -0.6) * uShadowTexel, s.z - 0.0006));
    float b = texture(uShadowMap, vec3(s.xy + vec2(0.6, 0.6) * uShadowTexel, s.z - 0.0006));
    return 0.5 * (a + b);
#else
    // Four bilinear comparisons a texel apart: a soft edge at a quarter of a 3 x 3 filter's cost.
    float sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2((i & 1) == 0 ? -0.75 : 0.75, i < 2 ? -0.75 : 0.75) * uShadowTexel;
        sum += texture(uShadowMap, vec3(s.xy + o, s.z - 0.0006));
    }
    return sum * 0.25;
#endif
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 albedo = vColor.rgb;
    float smoothness = vSurface.x;
#ifdef THEMED
    // The floor takes the theme's material on its top; its sides (a platform's) keep their colour.
    if (vSurface.y > 0.5) albedo = mix(albedo, GroundAlbedo(vWorld.xz), smoothstep(0.6, 0.9, n.y));
#else
    // Tiles on the floor's top only; its sides stay plain.
    if (vSurface.y > 0.5) albedo *= mix(1.0, mix(0.9, 1.0, Checker(vWorld.xz / 1.5)), smoothstep(0.6, 0.9, n.y));
#endif
    // Material patterns in the mesh's own units, so they follow the body part.
    int pattern = int(vSurface.z + 0.5);
    if (pattern == 1) albedo *= mix(0.35, 1.0, step(0.5, fract(vLocal.y * 3.0)));
    if (pattern == 2) albedo = mix(albedo, vec3(0.9), 0.8 * step(length(fract(vLocal.xy * 2.5 + vLocal.z * 1.25) - 0.5), 0.22));
    if (pattern == 3) albedo *= mix(0.55, 1.0, Checker(vLocal.xy * 4.0 + vLocal.z * 4.0));
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float nl = dot(n, uToLight);
    // Wrapped diffuse: light bends a little past the terminator, which reads as soft material.
    float diffuse = max((nl + 0.25) / 1.25, 0.0);
    float shadow = mix(1.0, Shadow(n), smoothstep(-0.35, 0.1, nl));
    float sky = n.y * 0.5 + 0.5;
    vec3 halfway = normalize(uToLight + toEye);
#ifdef THEMED
    float dither = Dither();
#else
    float dither = (fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5) / 255.0;
#endif
    float fog = smoothstep(uFog.x, uFog.y, length(vWorld - uCameraPosition));
#ifdef THEMED
    // Hemisphere fill: the sky's colour from above, the ground's bounce from below.
    vec3 ambient = mix(uGroundFill, uSkyFill, sky) * 0.6;
    float shine = vShine;
    float specular = pow(max(dot(n, halfway), 0.0), vGloss) * shine * 0.6 * step(0.0, nl);
    // A rim from behind in the sky's colour keeps silhouettes apart from the horizon behind them.
    float facing = 1.0 - max(dot(n, toEye), 0.0);
    float rim = vSurface.y > 0.5 ? 0.0 : facing * facing * facing * 0.55 * (0.4 + 0.6 * sky);
    vec3 color = albedo * (ambient + uLightColor * diffuse * shadow) + uLightColor * specular * shadow
               + rim * (uSkyFill + uLightColor * 0.35) * mix(albedo, vec3(0.5), 0.5);
    // Toned into display colours first, then hazed toward the sky's horizon there: far surfaces
    // meet the sky behind them without a seam.
    color = mix(ToDisplay(Filmic(color)), uFogDisplay, fog);
    fragColor = vec4(color + dither, vColor.a);
#else
    vec3 ambient = uAmbient * mix(vec3(0.42, 0.40, 0.38), vec3(1.12, 1.14, 1.22), sky);
    float specular = pow(max(dot(n, halfway), 0.0), vGloss) * smoothness * 0.45 * step(0.0, nl);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.35;
    vec3 color = albedo * (ambient + uLightColor * diffuse * shadow) + uLightColor * specular * shadow
               + rim * uSkyColor * (0.35 + 0.65 * sky) * albedo;
    color = mix(color, uFogColor, fog);
    // A gentle shoulder so bright sunlit colours do not clip flat.
    color = color / (1.0 + max(color - 0.85, 0.0) * 0.9);
    // Half a step of noise hides the 8-bit bands of smooth gradients.
    fragColor = vec4(ToDisplay(color) + dither, vColor.a);
#endif
}
)";

// Uses the same instance attributes and the same stretching as the lit pass, so one instance
// buffer and one vertex array per mesh serve both programs and a capsule's shadow has the length
// of the capsule.
const char* kDepthVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aPosition;\n" INSTANCE_ATTRIBUTES R"(
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * aModel * vec4(Stretched(aPosition), 1.0); }
)";

// Empty because the shadow map has no colour attachment: the depth that rasterising writes is the
// whole result.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The corners (-1, -1), (3, -1) and (-1, 3) come from gl_VertexID alone, so no vertex buffer is
// needed. With z equal to w the depth is exactly 1, the cleared value, which is why DrawSky
// switches the depth test to less-or-equal.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Serves twice: plain, it draws the basic sky straight to the view; with THEMED and BAKE defined,
// BakeSky renders it into the cube's faces. The gradient depends on the height of the view
// direction alone, from uHorizon at eye level to uZenith overhead. More cloud lowers the noise
// level at which clouds begin: uClouds 0.5 fades them in between 0.58 and 0.75. sun64 is squared
// twice more, making it the 256th power, a tight glow around the disc.
const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 fragColor;
uniform mat3 uCameraRotation;
uniform vec2 uTanHalf;
uniform vec3 uZenith;
uniform vec3 uHorizon;
#ifdef THEMED
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uClouds;
uniform sampler2D uNoise;
#endif
void main() {
    vec3 dir = normalize(uCameraRotation * vec3(vNdc * uTanHalf, 1.0));
    float up = max(dir.y, 0.0);
    vec3 c = mix(uHorizon, uZenith, pow(up, 0.55));
#ifdef THEMED
    float toSun = max(dot(dir, uToSun), 0.0);
    // Powers by squaring: a handful of products where pow() costs logarithms per pixel.
    float sun2 = toSun * toSun, sun4 = sun2 * sun2, sun8 = sun4 * sun4, sun64 = sun8 * sun8;
    sun64 *= sun64;
    sun64 *= sun64;
    // The sky brightens toward the sun, most near the horizon.
    c += uSunColor * (sun4 * sun2 * 0.18 + sun64 * 0.25) * (1.0 - 0.5 * up);
    // A few soft clouds on a plane high above, thinning toward the horizon.
    if (dir.y > 0.01 && uClouds > 0.0) {
        vec2 p = dir.xz / (dir.y + 0.12) * 1.6 + vec2(3.7, 1.3);
        float n = texture(uNoise, p * 0.09).r;
        float cover = smoothstep(0.78 - uClouds * 0.4, 0.9 - uClouds * 0.3, n) * smoothstep(0.01, 0.22, dir.y);
        vec3 cloud = mix(uHorizon, vec3(1.0), 0.55) * (0.9 + 0.25 * n) + uSunColor * sun4 * 0.2;
        c = mix(c, cloud, cover * 0.85);
    }
    // The sun's disc with a soft edge.
    c = mix(c, vec3(1.0, 0.98, 0.92) * 0.6 + uSunColor * 0.45, smoothstep(0.9990, 0.9995, toSun));
#endif
    c = mix(c, uHorizon * 0.92, smoothstep(0.0, -0.2, dir.y));
#ifdef BAKE
    float dither = 0.0;  // added where the baked sky is drawn, per screen pixel
#else
    float dither = (fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5) / 255.0;
#endif
    vec3 r = sqrt(max(c, vec3(0.0)));  // pow(c, 1 / 2.2) within 1/255, as in the lit pass
    fragColor = vec4(0.9550167 * r - 0.0511517 * c + 0.0955154 * sqrt(r) + dither, 1.0);
}
)";

// The themed sky drawn from its cube (baked once per theme from kSkyFragment, in display
// colours): one lookup a pixel in place of its gradient, sun and clouds. The view direction is
// linear across the screen, so the vertices work it out.
const char* kSkyCubeVertex = R"(#version 330 core
uniform mat3 uCameraRotation;
uniform vec2 uTanHalf;
out vec3 vDir;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vDir = uCameraRotation * vec3(p * uTanHalf, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The cube already holds display colours, so nothing is converted here. vDir may have any length,
// since a cube lookup uses only its direction.
const char* kSkyCubeFragment = R"(#version 330 core
in vec3 vDir;
out vec4 fragColor;
uniform samplerCube uSky;
void main() {
    // As the themed lit pass's.
    float dither = (fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
    fragColor = vec4(texture(uSky, vDir).rgb + dither, 1.0);
}
)";

// Takes ribbon corners that AppendRibbon has already put in world space, hence no model matrix.
const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
out vec3 vWorld;
void main() {
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The line's colour goes to linear light for the haze, because uFogColor is linear, and back to
// display colour afterwards. The haze leaves alpha alone.
const char* kLineFragment = R"(#version 330 core
in vec3 vWorld;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;
void main() {
    // Lines are unlit (ropes, trails, aim guides); only the distance haze applies.
    vec3 c = pow(uColor.rgb, vec3(2.2));
    c = mix(c, uFogColor, smoothstep(uFog.x, uFog.y, length(vWorld - uCameraPosition)));
    fragColor = vec4(pow(c, vec3(1.0 / 2.2)), uColor.a);
}
)";

// Gives -1 for a uniform the program does not use, and GL ignores writes to -1. Render leans on
// this: it sets uAmbient and uSkyColor for the themed programs too, where no active code reads
// them.
GLint U(GLuint program, const char* name) {
    return gl::GetUniformLocation(program, name);
}

// Only multiplies by `k` and drops alpha. No gamma curve is applied, so a display colour has to go
// through FromDisplay instead.
Vec3 Linear(engine::Color c, float k = 1) {
    return {c.r * k, c.g * k, c.b * k};
}

// The columns are where the quaternion takes the X, Y and Z axes, stored column after column, so
// the matrix times a vector equals `q` times that vector. The sky shaders look along +Z, which the
// third column maps to the camera's forward.
Mat3 RotationMatrix(Quat q) {
    Mat3 r;
    Vec3 cols[3] = {q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()};
    for (int c = 0; c < 3; ++c) {
        r.m[c * 3 + 0] = cols[c].x;
        r.m[c * 3 + 1] = cols[c].y;
        r.m[c * 3 + 2] = cols[c].z;
    }
    return r;
}

Mat4 Projection(const ViewSetup& v, float aspect) {
    // Keeps the depth range from collapsing whatever the camera says: near 0 and far 0 become 0.01
    // and 0.11.
    float n = std::max(v.nearPlane, 0.01f), f = std::max(v.farPlane, n + 0.1f);
    // orthographicSize is half the height of the view; half the width follows from the aspect.
    if (v.orthographic)
        return Mat4::Orthographic(v.orthographicSize * aspect, v.orthographicSize, n, f);
    return Mat4::Perspective(v.fieldOfView, aspect, n, f);
}

// The basic look's sky. The zenith also tints the rim light through uSkyColor, and the horizon
// doubles as the clear colour and the source of the haze.
const Vec3 kZenith{0.36f, 0.55f, 0.82f};
const Vec3 kHorizon{0.80f, 0.86f, 0.92f};

// Works channel by channel. Channels must not be negative: a fractional power of a negative number
// is not a number.
Vec3 Pow(Vec3 c, float e) {
    return {std::pow(c.x, e), std::pow(c.y, e), std::pow(c.z, e)};
}

// A display colour in linear light.
Vec3 FromDisplay(engine::Color c) {
    // Undone by the 1 / 2.2 curve at the end of the shaders; a display value of 0.5 becomes about
    // 0.22.
    return Pow({c.r, c.g, c.b}, 2.2f);
}

// The same shader built as the basic look or the themed one: the version line stays first.
std::string Variant(const char* source, bool themed, bool oneTap = false) {
    // GLSL wants #version before anything else, so the defines go in right after the first line
    // break. The one inserted last ends up highest, which makes no difference because they do not
    // depend on each other.
    std::string s = source;
    if (oneTap) s.insert(s.find('\n') + 1, "#define ONE_TAP 1\n");
    if (themed) s.insert(s.find('\n') + 1, "#define THEMED 1\n");
    return s;
}

// Contact shadows: a disc on the surface under each body, darkest in the middle.
const char* kContactVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aDisc;      // centre, radius
layout(location = 2) in float aStrength;
uniform mat4 uViewProjection;
out vec2 vUv;
flat out float vStrength;
void main() {
    vUv = aCorner;
    vStrength = aStrength;
    vec3 world = aDisc.xyz + vec3(aCorner.x * aDisc.w, 0.01, aCorner.y * aDisc.w);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The square's corners are discarded to leave a disc. At strength 1 the opacity is 0.55 in the
// middle and, halfway out, 0.55 x 0.75 x 0.75 = 0.31, reaching zero smoothly at the rim.
const char* kContactFragment = R"(#version 330 core
in vec2 vUv;
flat in float vStrength;
out vec4 fragColor;
void main() {
    float d2 = dot(vUv, vUv);
    if (d2 >= 1.0) discard;
    float k = 1.0 - d2;
    fragColor = vec4(0.0, 0.0, 0.0, vStrength * 0.55 * k * k);
}
)";

// The scaled scene stretched over the screen.
const char* kPresentVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Writes depth as well as colour, so the caller's framebuffer ends up with the scene's depth. That
// only happens while the depth test is enabled, which Render sees to with a test that lets every
// pixel through.
const char* kPresentFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform sampler2D uDepth;
void main() {
    fragColor = vec4(texture(uScene, vUv).rgb, 1.0);
    gl_FragDepth = texture(uDepth, vUv).r;
}
)";

}  // namespace

// The right-hand factor applies first: world to camera, then camera to clip space. `aspect` is
// width over height.
Mat4 ViewProjection(const ViewSetup& view, float aspect) {
    return Projection(view, aspect) * Mat4::View(view.position, view.rotation);
}

// Copies the main camera's settings. Without one, ViewSetup's defaults stand, except for a
// rotation of 10 degrees about X.
ViewSetup MainView() {
    ViewSetup v;
    if (engine::Camera* cam = engine::Camera::Main()) {
        const engine::Transform& t = cam->GetTransform();
        v.position = t.Position();
        v.rotation = t.Rotation();
        v.fieldOfView = cam->fieldOfView;
        v.nearPlane = cam->nearClipPlane;
        v.farPlane = cam->farClipPlane;
        v.orthographic = cam->orthographic;
        v.orthographicSize = cam->orthographicSize;
    } else {
        v.rotation = Quat::Euler(10, 0, 0);
    }
    return v;
}

// The first light in the registry that is not being destroyed wins and further ones are ignored.
// Without an engine, or without such a light, LightSetup's defaults stay.
LightSetup MainLight() {
    LightSetup l;
    if (!engine::Engine::Exists()) return l;
    engine::Light* found = nullptr;
    for (engine::Light* candidate : engine::Registry<engine::Light>::All())
        if (!candidate->IsDestroying()) {
            found = candidate;
            break;
        }
    if (found) {
        l.direction = found->GetTransform().Forward();
        l.color = found->color;
        l.intensity = found->intensity;
        l.ambient = found->ambient;
    }
    // Looked up apart from the light, so a scene without a light can still choose a theme. Again
    // the first live one counts.
    for (engine::LevelTheme* t : engine::Registry<engine::LevelTheme>::All())
        if (!t->IsDestroying()) {
            l.theme = t->theme;
            break;
        }
    return l;
}

// Settles every colour the passes share for this frame. The basic look keeps the scene's light as
// it came; a themed one replaces its direction, colour and intensity with the theme's own sun. The
// `theme` pointer is set only together with `themed`, so code that follows it, such as BakeSky,
// must run only when `themed` is true.
SceneRenderer::Palette SceneRenderer::MakePalette(const LightSetup& light) const {
    Palette p;
    p.light = light;
    if (look_ == Look::Basic) {
        p.zenith = kZenith;
        p.horizon = kHorizon;
        p.clear = kHorizon;
        // Linear light, since the lit shader mixes the haze in before it converts to display
        // colour.
        p.fog = Pow(kHorizon, 2.2f);
        p.fogStart = kFogStart;
        p.fogEnd = kFogEnd;
        return p;
    }
    const engine::ThemeLook& t = engine::LookOf(light.theme);
    p.themed = true;
    p.theme = &t;
    p.light.direction = Quat::Euler(t.sunPitch, t.sunYaw, 0) * Vec3::Forward();
    p.light.color = t.sunColor;
    p.light.intensity = t.sunIntensity;
    p.zenith = FromDisplay(t.zenith);
    p.horizon = FromDisplay(t.horizon);
    // glClear writes the value straight to the target with no shader to convert it, so the clear
    // colour stays in display form while zenith, horizon and fog become linear.
    p.clear = {t.horizon.r, t.horizon.g, t.horizon.b};
    p.fog = FromDisplay(t.fog);
    p.fogStart = t.fogStart;
    p.fogEnd = t.fogEnd;
    return p;
}

// Deletes the GL objects the renderer owns, so the context they were made in has to be current.
// particles_ frees its own.
SceneRenderer::~SceneRenderer() {
    auto release = [](Mesh& m) {
        gl::DeleteVertexArrays(1, &m.vao);
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ebo);
    };
    for (Mesh* m : {&box_, &cylinder_, &plane_, &filler_}) release(*m);
    for (int d = 0; d < kDetails; ++d) {
        release(spheres_[d]);
        release(capsules_[d]);
    }
    if (instanceVbo_) gl::DeleteBuffers(1, &instanceVbo_);
    if (skyVao_) gl::DeleteVertexArrays(1, &skyVao_);
    if (lineVao_) gl::DeleteVertexArrays(1, &lineVao_);
    if (lineVbo_) gl::DeleteBuffers(1, &lineVbo_);
    if (shadowFbo_) gl::DeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    // Ground textures are made on first use, so slots of patterns not drawn yet are still zero.
    for (GLuint t : groundTex_)
        if (t) glDeleteTextures(1, &t);
    if (noiseTex_) glDeleteTextures(1, &noiseTex_);
    if (skyCube_) glDeleteTextures(1, &skyCube_);
    if (skyCubeFbo_) gl::DeleteFramebuffers(1, &skyCubeFbo_);
    ReleaseTarget();
    if (presentVao_) gl::DeleteVertexArrays(1, &presentVao_);
    if (contactVao_) gl::DeleteVertexArrays(1, &contactVao_);
    for (GLuint b : {contactQuad_, contactVbo_})
        if (b) gl::DeleteBuffers(1, &b);
    for (GLuint p : {lit_, depth_, sky_, line_, litThemed_, skyThemed_, skyBake_, litLow_,
                     litThemedLow_, present_, contact_})
        if (p) gl::DeleteProgram(p);
}

// Stops at the first failure with the reason in `error`; what was built by then is left to the
// destructor. SetQuality may be called earlier, because the shadow map takes its size from
// shadowSize_ at the end.
bool SceneRenderer::Init(std::string& error) {
    if (!(lit_ = gl::BuildProgram(kLitVertex, kLitFragment, error))) return false;
    if (!(depth_ = gl::BuildProgram(kDepthVertex, kDepthFragment, error))) return false;
    if (!(sky_ = gl::BuildProgram(kSkyVertex, kSkyFragment, error))) return false;
    if (!(line_ = gl::BuildProgram(kLineVertex, kLineFragment, error))) return false;
    // Kept in a string of its own because two programs use it: low quality changes the fragment
    // shader only.
    const std::string themedVertex = Variant(kLitVertex, true);
    if (!(litThemed_ =
              gl::BuildProgram(themedVertex.c_str(), Variant(kLitFragment, true).c_str(), error)))
        return false;
    // The themed sky takes two programs: this one shows the cube in each frame, and skyBake_ fills
    // it when the theme's colours change.
    if (!(skyThemed_ = gl::BuildProgram(kSkyCubeVertex, kSkyCubeFragment, error))) return false;
    {
        std::string bake = Variant(kSkyFragment, true);
        bake.insert(bake.find('\n') + 1, "#define BAKE 1\n");
        if (!(skyBake_ = gl::BuildProgram(kSkyVertex, bake.c_str(), error))) return false;
    }
#ifndef __EMSCRIPTEN__
    // Filtered across the cube's face edges, as WebGL2 always does: no seams in the sky.
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
#endif
    if (!(litLow_ =
              gl::BuildProgram(kLitVertex, Variant(kLitFragment, false, true).c_str(), error)))
        return false;
    if (!(litThemedLow_ = gl::BuildProgram(themedVertex.c_str(),
                                           Variant(kLitFragment, true, true).c_str(), error)))
        return false;
    if (!(present_ = gl::BuildProgram(kPresentVertex, kPresentFragment, error))) return false;
    // Holds no attributes. A core profile still refuses to draw without a vertex array bound, even
    // when the corners come from gl_VertexID.
    gl::GenVertexArrays(1, &presentVao_);
    if (!(contact_ = gl::BuildProgram(kContactVertex, kContactFragment, error))) return false;
    {
        gl::GenVertexArrays(1, &contactVao_);
        gl::BindVertexArray(contactVao_);
        // Two triangles covering the square from -1 to 1. The vertex shader scales them by each
        // disc's radius and lays them flat in XZ.
        const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        gl::GenBuffers(1, &contactQuad_);
        gl::BindBuffer(GL_ARRAY_BUFFER, contactQuad_);
        gl::BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        gl::EnableVertexAttribArray(0);
        gl::GenBuffers(1, &contactVbo_);
        gl::BindBuffer(GL_ARRAY_BUFFER, contactVbo_);
        // A disc is five floats, as DrawContactShadows packs them: centre and radius as one vec4,
        // then the strength 16 bytes in.
        gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
        gl::VertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                                reinterpret_cast<const void*>(4 * sizeof(float)));
        gl::EnableVertexAttribArray(1);
        gl::EnableVertexAttribArray(2);
        // A divisor of 1 moves on to the next disc per instance, while the corner attribute above
        // keeps advancing per vertex.
        gl::VertexAttribDivisor(1, 1);
        gl::VertexAttribDivisor(2, 1);
        gl::BindVertexArray(0);
    }
    if (!particles_.Init(error)) return false;
    gl::GenVertexArrays(1, &lineVao_);
    gl::BindVertexArray(lineVao_);
    gl::GenBuffers(1, &lineVbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    gl::EnableVertexAttribArray(0);
    gl::BindVertexArray(0);
    // Only the name is made here. UploadInstances gives the buffer its storage, and DrawBatches
    // points the meshes' attributes into it.
    gl::GenBuffers(1, &instanceVbo_);
    box_ = Upload(MakeBox());
    // Level 0 is the finest. kDetails must not exceed the number of entries in kRoundDetails or
    // kRoundDetailMinRadius, as both are indexed by level.
    for (int d = 0; d < kDetails; ++d) {
        const RoundDetail detail = kRoundDetails[d];
        spheres_[d] = Upload(MakeSphere(detail.segments, detail.rings));
        // The `true` marks the mesh as stretched, which makes DrawBatches switch uStretch on for
        // it.
        capsules_[d] =
            Upload(MakeCapsule(kSharedCapsuleHeight, detail.segments, detail.rings), true);
    }
    filler_ = Upload(MakeSphere(kFillerDetail.segments, kFillerDetail.rings));
    cylinder_ = Upload(MakeCylinder(24));
    plane_ = Upload(MakePlane());
    gl::GenVertexArrays(1, &skyVao_);
    {
        constexpr int kNoiseSize = 128;
        // One byte a texel. BakeSky reads it for the clouds.
        noiseTex_ = UploadTiling(kNoiseSize, GL_R8, GL_RED, MakeNoiseTexture(kNoiseSize));
    }

    // Comes last, as SetQuality takes a non-zero shadowFbo_ to mean that Init has run.
    return MakeShadowMap(error);
}

// Replaces the map and its framebuffer with ones of the current shadowSize_, so it serves both
// Init and a change of quality. Returns with the default framebuffer bound, whether it worked or
// not.
bool SceneRenderer::MakeShadowMap(std::string& error) {
    if (shadowFbo_) gl::DeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // On a comparing texture, linear filtering blends the results of neighbouring comparisons
    // rather than the depths, which gives each lookup in the lit shader a soft edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup compares the fragment's depth with the stored one and yields 1, lit, when it is
    // less or equal. This is what sampler2DShadow requires; a plain sampler must not read the
    // texture in this mode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::GenFramebuffers(1, &shadowFbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // With depth alone attached, the framebuffer must be told that no colour is drawn or read, or
    // it may count as incomplete. The setting belongs to the bound framebuffer; the two GL_BACK
    // calls below address the default one.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    // Judged only after the default framebuffer is back, so a failure leaves no half-made target
    // bound.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map framebuffer is incomplete (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

// Low halves the map's side, which makes each shadow texel twice as wide in the world, and also
// has Render pick the single-lookup programs. Calling it again with the same value costs nothing.
void SceneRenderer::SetQuality(Quality quality) {
    if (quality == quality_) return;
    quality_ = quality;
    shadowSize_ = quality == Quality::Low ? 512 : 1024;
    if (!shadowFbo_) return;  // not initialised yet: Init makes the map at this size
    std::string error;
    if (!MakeShadowMap(error)) engine::Log::Error("renderer: " + error);
}

// Takes effect at the next Render, which sizes the target to match; from 0.999 up it draws
// straight to the caller's framebuffer.
void SceneRenderer::SetRenderScale(float scale) {
    renderScale_ = engine::ClampRenderScale(scale);
}

// Clears the handles along with the size, so a second call deletes nothing and EnsureTarget knows
// it has to build again.
void SceneRenderer::ReleaseTarget() {
    if (targetFbo_) gl::DeleteFramebuffers(1, &targetFbo_);
    if (targetColor_) glDeleteTextures(1, &targetColor_);
    if (targetDepth_) glDeleteTextures(1, &targetDepth_);
    targetFbo_ = targetColor_ = targetDepth_ = 0;
    targetW_ = targetH_ = 0;
}

// Keeps the target while the size stays the same and rebuilds it otherwise. Building changes the
// framebuffer binding; Render therefore reads the caller's binding before calling this and binds
// its own target after the shadow pass.
bool SceneRenderer::EnsureTarget(int w, int h) {
    if (targetFbo_ && w == targetW_ && h == targetH_) return true;
    ReleaseTarget();
    glGenTextures(1, &targetColor_);
    glBindTexture(GL_TEXTURE_2D, targetColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Depth as a texture: the present pass hands it on, for the panels drawn in the scene.
    glGenTextures(1, &targetDepth_);
    glBindTexture(GL_TEXTURE_2D, targetDepth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Depth is not filtered: averaging a near and a far depth at an edge would give a surface
    // where there is none.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl::GenFramebuffers(1, &targetFbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetColor_, 0);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, targetDepth_, 0);
    const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::Error("renderer: the scaled scene's target is incomplete (status " +
                           std::to_string(status) + "); drawing at full resolution");
        ReleaseTarget();
        // Also turns scaling off for the frames to come, so a target that cannot be made is not
        // tried again until SetRenderScale asks for it.
        renderScale_ = 1;
        return false;
    }
    targetW_ = w;
    targetH_ = h;
    return true;
}

// Makes a pattern's texture the first time it is wanted and keeps it for the renderer's lifetime.
// A pattern beyond the table yields 0, which binds as no texture.
GLuint SceneRenderer::GroundTexture(engine::GroundPattern pattern) {
    const auto i = static_cast<size_t>(pattern);
    if (i >= std::size(groundTex_)) return 0;
    if (groundTex_[i]) return groundTex_[i];
    constexpr int kGroundSize = 512;
    groundTex_[i] =
        UploadTiling(kGroundSize, GL_RGB8, GL_RGB, MakeGroundTexture(pattern, kGroundSize));
    return groundTex_[i];
}

// `texels` must hold size x size texels in `format`. The caller owns the returned texture, which
// is left bound on the active unit.
GLuint SceneRenderer::UploadTiling(int size, GLint internalFormat, GLenum format,
                                   const std::vector<uint8_t>& texels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of one or three bytes a texel are not padded
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, size, size, 0, format, GL_UNSIGNED_BYTE,
                 texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl::GenerateMipmap(GL_TEXTURE_2D);
    // Bilinear within the nearest mipmap level reads four texels, where blending two levels would
    // read eight.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating is needed because the shaders look up far outside 0..1: the floor by world
    // position, the clouds by a point on their plane.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return texture;
}

// Copies the mesh into GL buffers, so `data` may go away afterwards. Attributes 0 and 1 are fixed
// here for good; the instance attributes are only enabled, and get their pointers from DrawBatches
// before each draw.
SceneRenderer::Mesh SceneRenderer::Upload(const MeshData& data, bool stretch) {
    Mesh m;
    m.stretch = stretch;
    gl::GenVertexArrays(1, &m.vao);
    gl::BindVertexArray(m.vao);
    gl::GenBuffers(1, &m.vbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
    gl::GenBuffers(1, &m.ebo);
    // The vertex array remembers this binding, so it has to be made while m.vao is bound; drawing
    // then needs to bind the vertex array only.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                   data.indices.data(), GL_STATIC_DRAW);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    gl::EnableVertexAttribArray(1);
    // The instance attributes advance once per instance; DrawBatches points them at a batch.
    for (GLuint a = 2; a <= 10; ++a) {
        // A matrix takes one location per column: 2 to 5 for the model, 6 to 8 for the normal
        // matrix, then 9 for the colour and 10 for the surface values.
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribDivisor(a, 1);
    }
    gl::BindVertexArray(0);
    m.count = static_cast<GLsizei>(data.indices.size());
    return m;
}

// Returns references to the renderer's own members, so equal meshes have equal addresses.
// BuildBatches groups by that address and DrawBatches recognises the plane by it.
const SceneRenderer::Mesh& SceneRenderer::MeshFor(const DrawItem& item, int detail) {
    detail = std::clamp(detail, 0, kDetails - 1);
    if (item.filler) return filler_;  // at every distance: mostly hidden inside the limbs
    switch (item.mesh) {
        case engine::PrimitiveMesh::Box:
            return box_;
        case engine::PrimitiveMesh::Sphere:
            return spheres_[detail];
        case engine::PrimitiveMesh::Cylinder:
            return cylinder_;
        case engine::PrimitiveMesh::Plane:
            return plane_;
        case engine::PrimitiveMesh::Capsule:
            break;
    }
    // A capsule no taller than it is wide has nothing between its caps, so the sphere stands in
    // for it. Taller ones share one mesh per level whatever their proportions, which lets them all
    // go in one draw.
    return item.capsuleHeight <= 1.f ? spheres_[detail] : capsules_[detail];
}

// Estimates the radius on screen from size and distance. In a view 1080 pixels high with a 60
// degree field, pixelsPerRadian is 540 / tan 30 = 935; a radius of 0.25 at a distance of 10 then
// covers 23 pixels, just under the 24 that level 0 needs, and gets level 1.
int SceneRenderer::DetailFor(const DrawItem& item, const ViewSetup& view,
                             float pixelsPerRadian) const {
    // These shapes have a single mesh, so the level is moot. Render also asks this of a body's
    // first part, and a box there makes the body count as near at any distance.
    if (item.mesh != engine::PrimitiveMesh::Sphere && item.mesh != engine::PrimitiveMesh::Capsule)
        return 0;
    // Mostly hidden inside the limbs they join: only their rim shows.
    if (item.filler) return kDetails - 1;
    // The unit mesh's diameter is scaled into the model's first column.
    const Vec3 across{item.model.At(0, 0), item.model.At(1, 0), item.model.At(2, 0)};
    const float radius = 0.5f * across.Length();
    float pixels = 0;
    if (view.orthographic) {
        // Distance does not change sizes in an orthographic view, so half the view's height takes
        // its place. The lower bounds here and below avoid dividing by zero.
        pixels = radius * pixelsPerRadian / std::max(view.orthographicSize, 1e-3f);
    } else {
        const Vec3 centre{item.model.At(0, 3), item.model.At(1, 3), item.model.At(2, 3)};
        pixels = radius * pixelsPerRadian / std::max((centre - view.position).Length(), 1e-3f);
    }
    for (int d = 0; d < kDetails; ++d)
        if (pixels >= kRoundDetailMinRadius[d]) return d;
    return kDetails - 1;
}

// Appends to instances_ and batches_ without clearing them, so the shadow and view calls can share
// one buffer. Each call overwrites opaqueBatchEnd_, and Render needs the view's value, so the view
// must come second. sorted_ and `clear` hold pointers into `items`, which must not be changed or
// moved meanwhile.
void SceneRenderer::BuildBatches(const std::vector<DrawItem>& items, const ViewSetup& view,
                                 float pixelsPerRadian, bool shadow,
                                 std::vector<const DrawItem*>* clear) {
    sorted_.clear();
    auto eyeDistance = [&](const DrawItem& i) {
        const Vec3 c{i.model.At(0, 3), i.model.At(1, 3), i.model.At(2, 3)};
        return (c - view.position).SqrLength();
    };
    for (const DrawItem& item : items) {
        if (shadow) {
            // Something less than half opaque casts no shadow at all, since the map cannot record
            // a partial one.
            if (!item.castShadows || item.color.a < 0.5f) continue;
            // Shadows are soft and a few texels wide: the coarsest round mesh casts the same.
            sorted_.push_back({&MeshFor(item, kDetails - 1), &item, 0});
        } else if (item.color.a < 0.999f) {
            // See-through items wait in their own list because blending needs them in order of
            // distance; without a list they are not drawn.
            if (clear) clear->push_back(&item);
        } else {
            sorted_.push_back(
                {&MeshFor(item, DetailFor(item, view, pixelsPerRadian)), &item, eyeDistance(item)});
        }
    }
    // Opaque order does not change the picture (depth-tested): grouped by mesh for the draws,
    // nearest first within a mesh so hidden pixels fail the depth test before shading.
    // Joint fillers last: mostly inside the limbs drawn before them, they fail the depth test
    // there instead of being shaded and then covered.
    std::sort(sorted_.begin(), sorted_.end(), [](const Sorted& a, const Sorted& b) {
        if (a.item->filler != b.item->filler) return b.item->filler;
        return a.mesh < b.mesh || (a.mesh == b.mesh && a.depth < b.depth);
    });
    // Appends one instance, and either extends the last batch or starts another. Extending
    // requires the same mesh and an instance that follows directly, because a batch is a plain
    // range: first 10 and count 3 cover instances 10 to 12.
    auto add = [&](const Mesh* mesh, const DrawItem& item, bool merge) {
        Instance in;
        std::copy_n(item.model.Data(), 16, in.model);
        // Normals get a matrix of their own because parts are scaled unevenly, and the model
        // matrix would then tilt them off the surface.
        const Mat3 nm = NormalMatrix(item.model);
        std::copy_n(nm.Data(), 9, in.normal);
        // In linear light, once per item here rather than in every fragment or vertex.
        in.color[0] = std::pow(std::max(item.color.r, 0.f), 2.2f);
        in.color[1] = std::pow(std::max(item.color.g, 0.f), 2.2f);
        in.color[2] = std::pow(std::max(item.color.b, 0.f), 2.2f);
        in.color[3] = item.color.a;
        in.surface[0] = std::clamp(item.smoothness, 0.f, 1.f);
        // Second of the four surface values: above 0.5 the lit shader treats the item as floor.
        in.surface[1] = item.ground ? 1.f : 0.f;
        // Lift of each half in mesh units (diameters): (height - 1) / 2.
        in.surface[2] = std::max(0.f, (std::min(item.capsuleHeight, 50.f) - 1.f) * 0.5f);
        in.surface[3] = static_cast<float>(item.pattern);
        const auto index = static_cast<uint32_t>(instances_.size());
        instances_.push_back(in);
        if (merge && !batches_.empty() && batches_.back().mesh == mesh &&
            batches_.back().first + batches_.back().count == index)
            ++batches_.back().count;
        else
            batches_.push_back({mesh, index, 1});
    };
    const size_t firstBatch = batches_.size();
    // Merging is refused for the call's first item. Otherwise, if the shadow casters ended with
    // boxes and the view began with boxes, both would fall into one batch and the boundary Render
    // keeps between the passes would be lost.
    for (const Sorted& e : sorted_) add(e.mesh, *e.item, batches_.size() > firstBatch);
    opaqueBatchEnd_ = batches_.size();
    if (shadow || !clear || clear->empty()) return;
    // The see-through ones after, farthest first; neighbours in that order with one mesh share a
    // draw (instances are drawn in order, so the order holds).
    auto depth = [&](const DrawItem* i) {
        Vec3 c{i->model.At(0, 3), i->model.At(1, 3), i->model.At(2, 3)};
        return (c - view.position).SqrLength();
    };
    // Blending lays each surface over what is already there, so the far ones must be drawn first.
    // Squared distances sort the same way as distances and save the roots.
    std::sort(clear->begin(), clear->end(), [&](auto* a, auto* b) { return depth(a) > depth(b); });
    for (const DrawItem* item : *clear)
        add(&MeshFor(*item, DetailFor(*item, view, pixelsPerRadian)), *item,
            batches_.size() > opaqueBatchEnd_);
}

// Sends both passes' instances at once. The buffer grows to twice the need and at least 256
// instances: 300 reserve 600. The first call reserves storage even with nothing to draw.
void SceneRenderer::UploadInstances() {
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (instances_.size() > instanceCapacity_ || instanceCapacity_ == 0) {
        instanceCapacity_ = std::max<size_t>(instances_.size() * 2, 256);
        gl::BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)), nullptr,
                       GL_STREAM_DRAW);
    }
    if (!instances_.empty())
        gl::BufferSubData(GL_ARRAY_BUFFER, 0,
                          static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
                          instances_.data());
}

// Draws batches [from, to) with whatever program is current, so the shadow and lit passes share
// it. The caller sets blending, depth and culling. With `twoSidedPlanes` culling must be on at
// entry, because it is switched back on after each plane.
void SceneRenderer::DrawBatches(size_t from, size_t to, bool twoSidedPlanes) {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLint uStretch = U(static_cast<GLuint>(program), "uStretch");
    // Neither 0 nor 1, so the first batch sets the uniform, which still holds the value from an
    // earlier call; after that it is written only when it changes.
    int stretch = -1;
    for (size_t b = from; b < to; ++b) {
        const struct Batch& batch = batches_[b];
        const Mesh& mesh = *batch.mesh;
        const bool uncull = twoSidedPlanes && &mesh == &plane_;
        if (uncull) glDisable(GL_CULL_FACE);
        if (stretch != (mesh.stretch ? 1 : 0)) {
            stretch = mesh.stretch ? 1 : 0;
            gl::Uniform1i(uStretch, stretch);
        }
        gl::BindVertexArray(mesh.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Every draw counts its instances from zero, so a batch is selected by moving the
        // attribute pointers to its first instance. The pointers are stored in the mesh's vertex
        // array and are set again for each batch, as one mesh can appear in several.
        const size_t base = batch.first * sizeof(Instance);
        auto at = [&](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
        constexpr GLsizei stride = sizeof(Instance);
        // One pointer per matrix column, four floats apart for the model and three for the normal
        // matrix below.
        for (GLuint c = 0; c < 4; ++c)
            gl::VertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                    at(offsetof(Instance, model) + c * 4 * sizeof(float)));
        for (GLuint c = 0; c < 3; ++c)
            gl::VertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                    at(offsetof(Instance, normal) + c * 3 * sizeof(float)));
        gl::VertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
        gl::VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, surface)));
        gl::DrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr,
                                  static_cast<GLsizei>(batch.count));
        if (uncull) glEnable(GL_CULL_FACE);
    }
}

// Builds an orthographic view from the light that encloses the visible volume up to
// kShadowDistance. The eight corners of that volume are turned into the light's axes, boxed and
// made square. As a side effect it sets shadowTexelWorld_, which Render reads for the normal
// offset, so it has to run before the lit uniforms are set.
Mat4 SceneRenderer::LightViewProjection(const ViewSetup& view, const LightSetup& light,
                                        float aspect) {
    // Fit the light's box around the part of the view that receives shadows.
    float n = std::max(view.nearPlane, 0.01f),
          f = std::min(std::max(view.farPlane, n + 0.1f), kShadowDistance);
    // The field of view is in degrees and covers the full angle, so pi / 360 gives half of it in
    // radians: 60 degrees lead to tan 30 = 0.577.
    float tanY = std::tan(view.fieldOfView * std::numbers::pi_v<float> / 360.f),
          tanX = tanY * aspect;
    Vec3 dir = light.direction.Normalized();
    // A usable direction has length 1 here; anything much shorter, such as a zero vector, is
    // replaced by straight down.
    if (dir.SqrLength() < 0.5f) dir = Vec3::Down();
    // Looking along the up vector leaves the roll undefined, so a nearly vertical light takes
    // Forward as its up instead.
    Quat lightRot =
        Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
    Quat toLight = lightRot.Inverse();
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (float d : {n, f})
        for (float sx : {-1.f, 1.f})
            for (float sy : {-1.f, 1.f}) {
                Vec3 local = view.orthographic ? Vec3{sx * view.orthographicSize * aspect,
                                                      sy * view.orthographicSize, d}
                                               : Vec3{sx * tanX * d, sy * tanY * d, d};
                // Rotation only, without moving to a light position: the light-space grid stays
                // anchored at the world's origin, which the snapping below depends on.
                Vec3 ls = toLight * (view.position + view.rotation * local);
                lo = {std::min(lo.x, ls.x), std::min(lo.y, ls.y), std::min(lo.z, ls.z)};
                hi = {std::max(hi.x, ls.x), std::max(hi.y, ls.y), std::max(hi.z, ls.z)};
            }
    // Square texels, snapped to whole texels so a still camera keeps still shadow edges.
    float half = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f + 0.5f;
    // With `half` at 16 and a map of 1024 a texel is 32 / 1024 = 0.031 wide.
    float texel = 2.f * half / static_cast<float>(shadowSize_);
    shadowTexelWorld_ = texel;
    Vec3 c = (lo + hi) * 0.5f;
    // Rounding down moves the centre by less than a texel, which the half unit of margin in `half`
    // is there to absorb. Without it the map would slide under the scene by fractions of a texel
    // and shadow edges would crawl as the camera moves.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float behind = 40;  // casters between the light and the fitted box
    // The eye backs off from the near side of the box, and the depth range below is lengthened by
    // the same amount, so the far side of the box stays covered.
    Vec3 eyeLs{c.x, c.y, lo.z - behind};
    Mat4 viewM = Mat4::View(lightRot * eyeLs, lightRot);
    return Mat4::Orthographic(half, half, 0, hi.z - lo.z + behind) * viewM;
}

// The cube's faces as the sky shader's camera: the direction of face pixel (x, y) (its NDC) is
// the matrix times (x, y, 1), in the cube map's own orientation of each face.
const float kCubeFaces[6][9] = {
    {0, 0, -1, 0, -1, 0, 1, 0, 0}, {0, 0, 1, 0, -1, 0, -1, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 1, 0},
    {1, 0, 0, 0, 0, -1, 0, -1, 0}, {1, 0, 0, 0, -1, 0, 0, 0, 1},  {-1, 0, 0, 0, -1, 0, 0, 0, -1},
};

// Renders the themed sky into the cube's six faces, but only when something it depends on has
// changed. Needs palette_ to be themed, as it follows the theme pointer. It changes the
// framebuffer, the viewport and the depth, cull and blend switches without restoring them, so it
// must run before Render sets up its passes.
void SceneRenderer::BakeSky() {
    const engine::ThemeLook& t = *palette_.theme;
    const Vec3 toSun = -palette_.light.direction.Normalized();
    const Vec3 sun = FromDisplay(t.sunColor);
    const std::array<float, 13> key{palette_.zenith.x,
                                    palette_.zenith.y,
                                    palette_.zenith.z,
                                    palette_.horizon.x,
                                    palette_.horizon.y,
                                    palette_.horizon.z,
                                    toSun.x,
                                    toSun.y,
                                    toSun.z,
                                    sun.x,
                                    sun.y,
                                    sun.z,
                                    t.clouds};
    // Compared exactly: the same theme yields the same thirteen values, so the cube is kept from
    // frame to frame.
    if (skyCube_ && key == skyCubeKey_) return;
    skyCubeKey_ = key;
    if (!skyCube_) {
        glGenTextures(1, &skyCube_);
        glBindTexture(GL_TEXTURE_CUBE_MAP, skyCube_);
        for (int f = 0; f < 6; ++f)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, kSkyCubeSize,
                         kSkyCubeSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Always magnified (a texel is several pixels wide): no mipmaps, no level to choose.
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        gl::GenFramebuffers(1, &skyCubeFbo_);
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, skyCubeFbo_);
    // The faces have their own size and no depth attachment, so the test is switched off along
    // with culling and blending.
    glViewport(0, 0, kSkyCubeSize, kSkyCubeSize);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    gl::UseProgram(skyBake_);
    // A half-angle tangent of 1 is a field of 90 degrees, exactly one face of the cube.
    gl::Uniform2f(U(skyBake_, "uTanHalf"), 1, 1);
    gl::Uniform3f(U(skyBake_, "uZenith"), key[0], key[1], key[2]);
    gl::Uniform3f(U(skyBake_, "uHorizon"), key[3], key[4], key[5]);
    gl::Uniform3f(U(skyBake_, "uToSun"), toSun.x, toSun.y, toSun.z);
    gl::Uniform3f(U(skyBake_, "uSunColor"), sun.x, sun.y, sun.z);
    gl::Uniform1f(U(skyBake_, "uClouds"), t.clouds);
    // The noise goes on unit 3 and the active unit returns to 0, where code that binds without
    // choosing a unit expects it.
    gl::ActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, noiseTex_);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::Uniform1i(U(skyBake_, "uNoise"), 3);
    gl::BindVertexArray(skyVao_);
    for (int f = 0; f < 6; ++f) {
        // One framebuffer serves all six faces: each turn attaches the next one and points the sky
        // shader's camera along it.
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                 GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, skyCube_, 0);
        gl::UniformMatrix3fv(U(skyBake_, "uCameraRotation"), 1, GL_FALSE, kCubeFaces[f]);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // Attaching texture 0 detaches the last face, so the framebuffer no longer refers to the cube
    // when DrawSky samples it.
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
                             0, 0);
    gl::BindVertexArray(0);
}

// For a themed palette the cube must have been filled by BakeSky this frame or earlier. Depth
// writing, the depth function and culling are put back at the end.
void SceneRenderer::DrawSky(const ViewSetup& view, float aspect) {
    // Drawn after the opaque items at the far plane, so only the pixels they left are shaded.
    glEnable(GL_DEPTH_TEST);
    // The triangle lies at depth 1, equal to the cleared value; with plain less-than no pixel of
    // it would pass.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    const bool cull = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    const GLuint sky = palette_.themed ? skyThemed_ : sky_;
    gl::UseProgram(sky);
    // An orthographic view's rays are parallel and would show one flat colour, so a fixed tangent
    // of 0.3 stands in, a field of about 33 degrees.
    float tanY =
        view.orthographic ? 0.3f : std::tan(view.fieldOfView * std::numbers::pi_v<float> / 360.f);
    Mat3 r = RotationMatrix(view.rotation);
    gl::UniformMatrix3fv(U(sky, "uCameraRotation"), 1, GL_FALSE, r.Data());
    gl::Uniform2f(U(sky, "uTanHalf"), tanY * aspect, tanY);
    if (palette_.themed) {
        // The cube uses unit 3 and is unbound after the draw; the noise texture shares that unit
        // but sits on its 2D target.
        gl::ActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_CUBE_MAP, skyCube_);
        gl::ActiveTexture(GL_TEXTURE0);
        gl::Uniform1i(U(sky, "uSky"), 3);
    } else {
        const Palette& p = palette_;
        gl::Uniform3f(U(sky, "uZenith"), p.zenith.x, p.zenith.y, p.zenith.z);
        gl::Uniform3f(U(sky, "uHorizon"), p.horizon.x, p.horizon.y, p.horizon.z);
    }
    gl::BindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    if (palette_.themed) {
        gl::ActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        gl::ActiveTexture(GL_TEXTURE0);
    }
    glDepthMask(GL_TRUE);
    // The other passes count on less-than, so this has to be undone before the see-through items
    // are drawn.
    glDepthFunc(GL_LESS);
    if (cull) glEnable(GL_CULL_FACE);
}

// Draws all discs as instances of one square. It belongs after the opaque items, whose colours it
// darkens and whose depth hides discs behind them, and leaves no depth of its own.
void SceneRenderer::DrawContactShadows(const Mat4& viewProj,
                                       const std::vector<ContactShadow>& shadows) {
    if (shadows.empty()) return;
    contactData_.clear();
    for (const ContactShadow& c : shadows)
        contactData_.insert(contactData_.end(),
                            {c.centre.x, c.centre.y, c.centre.z, c.radius, c.strength});
    gl::BindVertexArray(contactVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, contactVbo_);
    // contactCapacity_ counts floats, not discs: 3 discs are 15 floats and reserve 30.
    if (contactData_.size() > contactCapacity_) {
        contactCapacity_ = contactData_.size() * 2;
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(contactCapacity_ * sizeof(float)),
                       nullptr, GL_STREAM_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0,
                      static_cast<GLsizeiptr>(contactData_.size() * sizeof(float)),
                      contactData_.data());
    gl::UseProgram(contact_);
    gl::UniformMatrix4fv(U(contact_, "uViewProjection"), 1, GL_FALSE, viewProj.Data());
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    const bool cull = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Black at the shader's alpha only darkens what is there, and the target's alpha is kept.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the discs toward the viewer in depth. They lie just 0.01 above the surface, too little
    // at a distance to win the depth test reliably.
    glPolygonOffset(-1.f, -2.f);
    gl::DrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(shadows.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (cull) glEnable(GL_CULL_FACE);
    gl::BindVertexArray(0);
}

// Turns each line into a ribbon built toward the camera's position, puts all of them in one buffer
// and draws each as a range with its own colour. Depth testing is taken over from the passes
// before it.
void SceneRenderer::DrawLines(const Mat4& viewProj, const ViewSetup& view,
                              const std::vector<LineDraw>& lines) {
    if (lines.empty()) return;
    std::vector<Vec3>& vertices = lineVertices_;
    std::vector<std::pair<GLint, GLsizei>>& ranges = lineRanges_;
    vertices.clear();
    ranges.clear();
    for (const LineDraw& l : lines) {
        const size_t first = vertices.size();
        AppendRibbon(l.points, l.startWidth, l.endWidth, view.position, vertices);
        // A range is stored even if the ribbon came out empty, because `ranges` and `lines` are
        // read by the same index below.
        ranges.push_back(
            {static_cast<GLint>(first), static_cast<GLsizei>(vertices.size() - first)});
    }
    if (vertices.empty()) return;
    gl::BindVertexArray(lineVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    // Counted in vertices here. Storage doubles past the need, so growing lines do not reallocate
    // each frame.
    if (vertices.size() > lineCapacity_) {
        lineCapacity_ = vertices.size() * 2;
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity_ * sizeof(Vec3)),
                       nullptr, GL_STREAM_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vec3)),
                      vertices.data());
    gl::UseProgram(line_);
    gl::UniformMatrix4fv(U(line_, "uViewProjection"), 1, GL_FALSE, viewProj.Data());
    gl::Uniform3f(U(line_, "uCameraPosition"), view.position.x, view.position.y, view.position.z);
    const Vec3 fog = palette_.fog;
    gl::Uniform3f(U(line_, "uFogColor"), fog.x, fog.y, fog.z);
    gl::Uniform2f(U(line_, "uFog"), palette_.fogStart, palette_.fogEnd);
    const GLint uColor = U(line_, "uColor");
    glEnable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Ribbons are open strips that can turn either side to the viewer, so neither may be culled.
    glDisable(GL_CULL_FACE);
    for (size_t i = 0; i < lines.size(); ++i) {
        const engine::Color& c = lines[i].color;
        gl::Uniform4f(uColor, c.r, c.g, c.b, c.a);
        glDrawArrays(GL_TRIANGLES, ranges[i].first, ranges[i].second);
    }
    glDisable(GL_BLEND);
    gl::BindVertexArray(0);
}

// Draws one frame into the framebuffer bound at entry and leaves that one bound. The order of the
// steps matters: the palette comes before everything that reads colours, batches before the
// upload, and the shadow map before the lit pass that samples it.
void SceneRenderer::Render(int width, int height, const ViewSetup& view,
                           const LightSetup& sceneLight, const FrameDraws& draws) {
    // Drawn where the caller points (the screen, a video's frame), through the scaled target.
    GLint out = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &out);
    const int fullW = width, fullH = height;
    bool scaled = false;
    // At a scale of 0.75 a 1280 x 720 view is drawn at 960 x 540. If the target cannot be made,
    // width and height stay as they were and the frame goes out at full size. Detail levels are
    // chosen from the size actually drawn.
    if (renderScale_ < 0.999f && width > 0 && height > 0) {
        const int w = std::max(1, static_cast<int>(std::lround(width * renderScale_)));
        const int h = std::max(1, static_cast<int>(std::lround(height * renderScale_)));
        if (EnsureTarget(w, h)) {
            scaled = true;
            width = w;
            height = h;
        }
    }
    const GLuint sceneFbo = scaled ? targetFbo_ : static_cast<GLuint>(out);
    palette_ = MakePalette(sceneLight);
    // Run this early because it binds its own framebuffer and viewport, which the shadow and view
    // passes then set anew.
    if (palette_.themed) BakeSky();
    const LightSetup& light = palette_.light;
    // Pixels on the screen per radian of view (per metre of orthographic view).
    const float pixelsPerRadian =
        view.orthographic ? 0.5f * static_cast<float>(height)
                          : 0.5f * static_cast<float>(height) /
                                std::tan(view.fieldOfView * std::numbers::pi_v<float> / 360.f);
    // The themed look rounds off the bodies' joints: spheres where two parts' ends meet, on
    // bodies near enough for the notches to show (their first part, the hips, drawn with more
    // than the coarsest mesh).
    const std::vector<DrawItem>* itemsIn = &draws.items;
    if (palette_.themed) {
        // Fillers are appended to a copy while the loop reads the originals. Appending to the list
        // being read could move it and leave &src[i] dangling. Unlike `draws`, lookItems_ is a
        // member, so its storage is reused.
        lookItems_ = draws.items;
        const std::vector<DrawItem>& src = draws.items;
        for (size_t i = 0; i < src.size();) {
            size_t j = i + 1;
            // A body's parts follow one another in the list, so a run with the same number is one
            // body. Ungrouped items have -1 and are stepped over one at a time.
            if (src[i].group >= 0)
                while (j < src.size() && src[j].group == src[i].group) ++j;
            if (src[i].group >= 0 && DetailFor(src[i], view, pixelsPerRadian) < kDetails - 1)
                AppendJointFillers(&src[i], j - i, lookItems_);
            i = j;
        }
        itemsIn = &lookItems_;
    }
    const std::vector<DrawItem>& items = *itemsIn;
    const float aspect =
        static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    const Mat4 lightVp = LightViewProjection(view, light, aspect);
    // One buffer of instances: the shadow casters' batches, then the view's.
    instances_.clear();
    batches_.clear();
    BuildBatches(items, view, pixelsPerRadian, true, nullptr);
    // The boundary between the two passes: batches before it go to the shadow map, those from it
    // on to the view.
    const size_t shadowBatches = batches_.size();
    // Emptied here because BuildBatches only adds to it. Its items' batches end up after
    // opaqueBatchEnd_.
    clear_.clear();
    BuildBatches(items, view, pixelsPerRadian, false, &clear_);
    UploadInstances();

    // Shadow map; the view then goes to the scaled target or where drawing went before.
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glEnable(GL_DEPTH_TEST);
    // A clear obeys the depth mask, so writing has to be on before the map is cleared.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The side of a closed mesh facing the light is always the nearer one, so the far side is
    // culled: the same depth map for half the triangles. The plane is open and drawn both ways.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more so on slopes, so lit surfaces do not come
    // out striped with their own shadow.
    glPolygonOffset(1.5f, 3.f);
    gl::UseProgram(depth_);
    gl::UniformMatrix4fv(U(depth_, "uViewProjection"), 1, GL_FALSE, lightVp.Data());
    // Leaves culling on after planes, as it found it; the next line turns it off for good.
    DrawBatches(0, shadowBatches, true);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    gl::BindFramebuffer(GL_FRAMEBUFFER, sceneFbo);

    // The view.
    glViewport(0, 0, width, height);
    glClearColor(palette_.clear.x, palette_.clear.y, palette_.clear.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Mat4 viewProj = ViewProjection(view, aspect);
    const bool low = quality_ == Quality::Low;
    // One of four programs by look and quality. They use the same names for their uniforms, so the
    // code below sets them all the same way.
    const GLuint lit =
        palette_.themed ? (low ? litThemedLow_ : litThemed_) : (low ? litLow_ : lit_);
    gl::UseProgram(lit);
    gl::UniformMatrix4fv(U(lit, "uViewProjection"), 1, GL_FALSE, viewProj.Data());
    gl::UniformMatrix4fv(U(lit, "uLightViewProjection"), 1, GL_FALSE, lightVp.Data());
    // The shader wants the direction toward the light, the opposite of the way it shines.
    Vec3 toLight = -light.direction.Normalized();
    gl::Uniform3f(U(lit, "uToLight"), toLight.x, toLight.y, toLight.z);
    // A theme's sun is a display colour and becomes linear before the intensity is applied; the
    // basic look takes the scene light's values as they are.
    Vec3 lc = palette_.themed ? FromDisplay(light.color) * light.intensity
                              : Linear(light.color, light.intensity);
    gl::Uniform3f(U(lit, "uLightColor"), lc.x, lc.y, lc.z);
    Vec3 amb = Linear(light.ambient);
    gl::Uniform3f(U(lit, "uAmbient"), amb.x, amb.y, amb.z);
    gl::Uniform3f(U(lit, "uCameraPosition"), view.position.x, view.position.y, view.position.z);
    Vec3 fog = palette_.fog, sky = Pow(kZenith, 2.2f);
    gl::Uniform3f(U(lit, "uFogColor"), fog.x, fog.y, fog.z);
    gl::Uniform3f(U(lit, "uSkyColor"), sky.x, sky.y, sky.z);
    gl::Uniform2f(U(lit, "uFog"), palette_.fogStart, palette_.fogEnd);
    gl::Uniform1f(U(lit, "uShadowTexel"), 1.f / static_cast<float>(shadowSize_));
    // World distance by which the shader moves its shadow lookup along the normal. Tying it to the
    // texel size keeps it matched to the map: a texel of 0.03 gives 0.045, and low quality gets
    // more.
    gl::Uniform1f(U(lit, "uNormalOffset"), shadowTexelWorld_ * 1.5f);
    if (palette_.themed) {
        const engine::ThemeLook& t = *palette_.theme;
        const Vec3 skyFill = FromDisplay(t.skyFill), groundFill = FromDisplay(t.groundFill);
        gl::Uniform3f(U(lit, "uSkyFill"), skyFill.x, skyFill.y, skyFill.z);
        gl::Uniform3f(U(lit, "uGroundFill"), groundFill.x, groundFill.y, groundFill.z);
        const Vec3 groundColor = FromDisplay(t.groundColor);
        gl::Uniform3f(U(lit, "uGroundColor"), groundColor.x, groundColor.y, groundColor.z);
        gl::Uniform1f(U(lit, "uGroundTile"), GroundTileMetres(t.ground));
        // Back to display colour, because the themed shader blends the haze in after toning,
        // unlike the basic one, which uses the linear uFogColor.
        const Vec3 fogDisplay = Pow(palette_.fog, 1 / 2.2f);
        gl::Uniform3f(U(lit, "uFogDisplay"), fogDisplay.x, fogDisplay.y, fogDisplay.z);
        // Fetched before unit 2 is selected, since a first use uploads the texture and binds it on
        // the active unit.
        const GLuint ground = GroundTexture(t.ground);
        gl::ActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, ground);
        gl::ActiveTexture(GL_TEXTURE0);
        gl::Uniform1i(U(lit, "uGroundTexture"), 2);
    }
    // Its own unit: WebGL refuses any draw whose plain sampler2D would meet this comparing
    // depth texture on unit 0 (the interface's panels, for one).
    gl::ActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::Uniform1i(U(lit, "uShadowMap"), 1);

    // Opaque first; the see-through ones after, farthest first, without writing depth.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The engine's world is left-handed; with outward-wound meshes front faces turn clockwise.
    glFrontFace(GL_CW);
    // Set by the BuildBatches call for the view; the see-through batches run from here to the end.
    const size_t opaqueEnd = opaqueBatchEnd_;
    DrawBatches(shadowBatches, opaqueEnd);
    // Sits between the opaque items and the sky: the floor has to be there to be darkened, and
    // see-through items should blend over the result.
    if (palette_.themed) DrawContactShadows(viewProj, draws.contactShadows);
    DrawSky(view, aspect);
    if (!clear_.empty()) {
        // The sky pass left its own program current. The uniforms set above are still in place, as
        // they belong to the program, not to the context.
        gl::UseProgram(lit);
        glEnable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Depth is still tested, but a near pane must not block what is drawn after it, such as
        // lines and particles behind it.
        glDepthMask(GL_FALSE);
        DrawBatches(opaqueEnd, batches_.size());
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    DrawLines(viewProj, view, draws.lines);
    if (draws.particles)
        particles_.Render(viewProj, *draws.particles);
    else
        particles_.Render(viewProj, view);
    if (scaled) {
        // Stretched over the caller's framebuffer, filtered: the interface draws over it there.
        gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(out));
        glViewport(0, 0, fullW, fullH);
        // Each of these states matters for a plain copy: blending would mix in the old picture,
        // and gl_FragDepth is stored only with the test on and writing allowed. The function that
        // always passes ignores the depth already there.
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
        gl::UseProgram(present_);
        // Depth goes on unit 4 and colour on unit 0, clear of the units used by the shadow map,
        // the ground and the sky.
        gl::ActiveTexture(GL_TEXTURE4);
        glBindTexture(GL_TEXTURE_2D, targetDepth_);
        gl::ActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, targetColor_);
        gl::Uniform1i(U(present_, "uScene"), 0);
        gl::Uniform1i(U(present_, "uDepth"), 4);
        gl::BindVertexArray(presentVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // Both textures are unbound so that the next frame does not draw into textures that are
        // still bound for reading.
        glBindTexture(GL_TEXTURE_2D, 0);
        gl::ActiveTexture(GL_TEXTURE4);
        glBindTexture(GL_TEXTURE_2D, 0);
        gl::ActiveTexture(GL_TEXTURE0);
        // Back to less-than, which the next frame's shadow and opaque passes rely on without
        // setting it themselves.
        glDepthFunc(GL_LESS);
    }
    gl::BindVertexArray(0);
}

}  // namespace desktop
