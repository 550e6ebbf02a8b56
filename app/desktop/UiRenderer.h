#pragma once
// The user interface over the 3D view: every screen-space graphic of the live canvases, bottom
// first, at its screen rectangle. Pictures are plain rectangles, or generated shapes for their
// sprite names (rounded panels, discs, a pointing hand for cursors), filled horizontally,
// vertically or radially; texts are DejaVu Sans in their colour runs, wrapped to their
// rectangle and aligned in it. Canvas-group opacity is in every colour.
#include <string>
#include <vector>

#include "desktop/Gl.h"
#include "desktop/Mat4.h"
#include "desktop/TextCache.h"
#include "math/Vec3.h"

namespace engine {
class Graphic;
}

namespace desktop {

/// The generated shape a picture's sprite name stands for.
enum class SpriteShape { Rectangle, RoundedRectangle, Disc, Hand };
/// Which shape draws the sprite `name` (empty: a plain rectangle).
SpriteShape ShapeForSprite(std::string_view name);

/// The OpenGL objects of the interface pass, its font, and the pass itself.
class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Builds the shader and loads the font; false with the reason in `error` (pictures still
    /// draw when only the font is missing).
    bool Init(std::string& error);
    /// Draws the interface over a `width` x `height` pixel framebuffer: world-space canvases
    /// through `viewProjection` (the 3D view's), then the screen-space ones on top.
    void Render(int width, int height, const Mat4& viewProjection);
    /// Whether the last Render drew a hand (the drawn pointer), so the system one can hide.
    bool DrewHand() const { return drewHand_; }
    /// A one-line warning bar across the top of the window (progress not being saved).
    void DrawNotice(int width, int height, std::string_view message);

private:
    struct Vertex {
        engine::Vec2 position;  // screen pixels, origin bottom-left
        engine::Vec2 uv;
        engine::Vec2 local;  // pixels from the shape's centre
    };
    enum Mode { Solid = 0, Textured = 1, Rounded = 2, Ellipse = 3, Sticker = 4 };
    // Draws graphics whose rectangles are in the current transform's units; `unitPixels` is
    // roughly how many screen pixels one unit covers (text is rasterised at that size).
    void DrawGraphics(const std::vector<engine::Graphic*>& graphics, float unitPixels);
    void Draw(const std::vector<Vertex>& vertices, GLenum primitive, Mode mode, engine::Color color,
              engine::Vec2 half = {}, float radius = 0);
    void DrawRect(float x, float y, float w, float h, engine::Vec2 centre, Mode mode,
                  engine::Color color, engine::Vec2 half = {}, float radius = 0);
    // A texture `scale` units per texel with its top-left corner at (x, top).
    void DrawTexture(const TextCache::Texture& t, float x, float top, float scale,
                     engine::Color color, Mode mode);

    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    bool snap_ = true;
    bool drewHand_ = false;  // round texture corners to whole pixels (screen space only)
    GLint uTransform_ = -1, uMode_ = -1, uColor_ = -1, uHalf_ = -1, uRadius_ = -1, uTexture_ = -1;
    TextCache text_;
};

}  // namespace desktop
