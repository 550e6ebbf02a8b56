#pragma once
// The 3D pass: a sky, then every draw item lit by the scene's sun and ambient with soft wrap
// lighting, a hemisphere fill, a rim and a shadow map, fading into the horizon with distance.
// The themed look (the default) takes the sky, sun, haze and ground material from the level's
// theme and tones the result filmically; the basic look is the first one, kept to compare.
// One mesh per shape and level of detail (capsules of every proportion share one), drawn with
// instancing: one draw per mesh in each pass, the items' placements and looks in a buffer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/gl/Gl.h"
#include "app/gl/GroundTextures.h"
#include "app/gl/Mat4.h"
#include "app/gl/MeshGen.h"
#include "app/gl/ParticleRenderer.h"
#include "app/gl/SceneDraws.h"
#include "engine/render/LevelTheme.h"

namespace desktop {

/// Where the scene is seen from.
struct ViewSetup {
    engine::Vec3 position{0, 2, -8};
    engine::Quat rotation;
    float fieldOfView = 60;
    float nearPlane = 0.3f;
    float farPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;
};

/// The scene's light.
struct LightSetup {
    /// Direction the sunlight travels.
    engine::Vec3 direction = engine::Vec3{0.3f, -1, 0.5f}.Normalized();
    engine::Color color = engine::Color::White();
    float intensity = 1;
    engine::Color ambient{0.35f, 0.37f, 0.42f, 1};
    /// The level's theme: its sky, haze, ground and, in the themed look, its sun.
    engine::Theme theme = engine::Theme::Meadow;
};

/// How the 3D pass draws: the plain first look (a gradient sky over a checkered floor, the
/// scene's light as authored) or each level's theme.
enum class Look { Basic, Themed };

/// What the shadows cost: high is a 1024-texel map read with two (themed) or four (basic)
/// filtered taps; low a 512-texel map read with one.
enum class Quality { Low, High };

/// The view of the main camera (a default framing without one).
ViewSetup MainView();
/// World to clip space for `view` on a screen of `aspect` (width over height).
Mat4 ViewProjection(const ViewSetup& view, float aspect);
/// The first live light of the scenes (a default sun without one), with the theme of the
/// level being played (the meadow without one).
LightSetup MainLight();

/// The OpenGL objects of the 3D pass and the pass itself.
class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Builds shaders, meshes and the shadow map; false with the reason in `error`.
    bool Init(std::string& error);
    /// The look of the frames drawn from now on (themed by default).
    void SetLook(Look look) { look_ = look; }
    Look GetLook() const { return look_; }
    /// Shadow map size and taps from now on (high by default).
    void SetQuality(Quality quality);
    /// The share of the screen's resolution the 3D scene is drawn at (0.25 to 1, 1 by default):
    /// below 1 it is drawn into a smaller target that is stretched over the screen; whatever is
    /// drawn after Render (the interface) stays at full resolution.
    void SetRenderScale(float scale);
    float RenderScale() const { return renderScale_; }
    /// Draws the frame's items and lines into the current framebuffer of `width` x `height`
    /// pixels.
    void Render(int width, int height, const ViewSetup& view, const LightSetup& light,
                const FrameDraws& draws);

private:
    struct Mesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
        bool stretch = false;  // the shared capsule: its halves move to each instance's lift
    };
    // What one drawn item gives the shaders (the instance attributes).
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float surface[4];  // smoothness, ground (0 or 1), capsule lift, pattern
    };
    // Consecutive instances in the buffer drawn with one mesh.
    struct Batch {
        const Mesh* mesh;
        uint32_t first, count;
    };
    static constexpr int kDetails = 3;
    Mesh Upload(const MeshData& data, bool stretch = false);
    // The mesh of `item` at level of detail `detail` (0 finest; boxes and planes have one).
    const Mesh& MeshFor(const DrawItem& item, int detail);
    // The level of detail `item` needs for its size on the screen.
    int DetailFor(const DrawItem& item, const ViewSetup& view, float pixelsPerRadian) const;
    // Groups items by mesh into instances_ and batches_ (see Render); `shadow` takes the casters.
    void BuildBatches(const std::vector<DrawItem>& items, const ViewSetup& view,
                      float pixelsPerRadian, bool shadow, std::vector<const DrawItem*>* clear);
    void UploadInstances();
    // Draws batches [from, to); `twoSidedPlanes` draws planes without culling (shadow pass).
    void DrawBatches(size_t from, size_t to, bool twoSidedPlanes = false);
    // Fits the shadow map's box to the view; also sets shadowTexelWorld_.
    Mat4 LightViewProjection(const ViewSetup& view, const LightSetup& light, float aspect);
    // The frame's colours and sun, from the look and the light's theme.
    struct Palette {
        bool themed = false;
        LightSetup light;                  // the sun drawn (the theme's in the themed look)
        engine::Vec3 zenith{}, horizon{};  // sky uniforms (linear)
        engine::Vec3 clear{};              // the framebuffer's clear colour (display)
        engine::Vec3 fog{};                // haze colour (linear)
        float fogStart = 6, fogEnd = 34;
        const engine::ThemeLook* theme = nullptr;  // themed only
    };
    Palette MakePalette(const LightSetup& light) const;
    void DrawSky(const ViewSetup& view, float aspect);
    // The themed sky into skyCube_, when the theme's sky differs from the one baked there.
    void BakeSky();
    static constexpr int kSkyCubeSize = 256;
    GLuint skyBake_ = 0, skyCube_ = 0, skyCubeFbo_ = 0;
    std::array<float, 13> skyCubeKey_{};  // the baked sky's colours, sun and clouds
    // The themed look's soft discs under the bodies, one instanced draw.
    void DrawContactShadows(const Mat4& viewProj, const std::vector<ContactShadow>& shadows);
    GLuint contact_ = 0, contactVao_ = 0, contactQuad_ = 0, contactVbo_ = 0;
    size_t contactCapacity_ = 0;
    std::vector<float> contactData_;
    // The frame's items with the themed look's joint fillers added.
    std::vector<DrawItem> lookItems_;
    void DrawLines(const Mat4& viewProj, const ViewSetup& view, const std::vector<LineDraw>& lines);

    GLuint lit_ = 0, depth_ = 0, sky_ = 0, line_ = 0;
    GLuint litThemed_ = 0, skyThemed_ = 0;  // the same with the themed look's sky, ground and tone
    GLuint litLow_ = 0, litThemedLow_ = 0;  // both looks with the low quality's one shadow tap
    Quality quality_ = Quality::High;
    // The scaled scene's target and the pass that stretches it over the screen.
    float renderScale_ = 1;
    GLuint present_ = 0, presentVao_ = 0;
    GLuint targetFbo_ = 0, targetColor_ = 0, targetDepth_ = 0;
    int targetW_ = 0, targetH_ = 0;
    // Makes the scaled target `w` x `h` (kept while the size holds); false when it cannot be.
    bool EnsureTarget(int w, int h);
    void ReleaseTarget();
    bool MakeShadowMap(std::string& error);
    Look look_ = Look::Themed;
    Palette palette_;  // this frame's
    GLuint skyVao_ = 0;
    GLuint lineVao_ = 0, lineVbo_ = 0;
    size_t lineCapacity_ = 0;  // vertices the line buffer holds
    GLuint instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;  // instances the instance buffer holds
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    // The themed look's textures: a ground per pattern, made the first time a level asks for it.
    GLuint GroundTexture(engine::GroundPattern pattern);
    /// A square texture that repeats, mipmapped: `size` texels a side, rows of `format` bytes.
    static GLuint UploadTiling(int size, GLint internalFormat, GLenum format,
                               const std::vector<uint8_t>& texels);
    GLuint groundTex_[5] = {};
    GLuint noiseTex_ = 0;
    int shadowSize_ = 1024;
    float shadowTexelWorld_ = 0.03f;  // metres one shadow texel covers
    Mesh box_, cylinder_, plane_;
    Mesh filler_;  // the joint fillers' sphere: mostly hidden, so coarser than any limb
    Mesh spheres_[kDetails], capsules_[kDetails];
    // Reused every frame: no allocation once they have grown.
    std::vector<Instance> instances_;
    std::vector<Batch> batches_;
    size_t opaqueBatchEnd_ = 0;  // the view's opaque batches end here, the see-through ones follow
    struct Sorted {
        const Mesh* mesh;
        const DrawItem* item;
        float depth;  // squared distance from the eye
    };
    std::vector<Sorted> sorted_;
    std::vector<const DrawItem*> clear_;  // see-through items, farthest first
    std::vector<engine::Vec3> lineVertices_;
    std::vector<std::pair<GLint, GLsizei>> lineRanges_;  // first vertex and count of each line
    ParticleRenderer particles_;
};

}  // namespace desktop
