#pragma once
// The user interface over the 3D view: every screen-space graphic of the live canvases, bottom
// first, at its screen rectangle. Pictures are plain rectangles, or generated shapes for their
// sprite names (rounded buttons and panels with a soft shadow, pills, discs, outline frames, a
// pointing hand for cursors, a little figure for skin icons, a padlock, and icons drawn from
// the font's symbols: stars, gear, arrows, play, check, note), filled horizontally, vertically
// or radially, with a ShineEffect's band swept over them; texts are DejaVu Sans in their colour
// runs, wrapped to their rectangle, shrunk until they fit it, and aligned in it, light texts
// with a soft shadow. A RectMask clips what lies below it. Canvas-group opacity is in every
// colour.
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/gl/Gl.h"
#include "app/gl/Mat4.h"
#include "app/gl/TextCache.h"
#include "app/gl/TextLayout.h"
#include "engine/math/Vec3.h"

namespace engine {
class Graphic;
class Picture;
class Text;
struct Rect;
}  // namespace engine

namespace desktop {

/// The generated shape a picture's sprite name stands for.
enum class SpriteShape {
    Rectangle,
    RoundedRectangle,
    Disc,
    Hand,
    Pill,
    Panel,
    Sheet,
    Frame,
    Figure,
    Lock,
    Glyph
};
/// The font symbol (UTF-8) an icon sprite draws, and the tint it multiplies in; empty for
/// sprites that are not icons.
struct SpriteGlyph {
    std::string_view symbol;
    engine::Color tint = engine::Color::White();
};
SpriteGlyph GlyphForSprite(std::string_view name);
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
    /// Pictures whose sprite this answers with a texture (an RGBA picture, rows top down) draw
    /// it stretched over their rectangle (nothing for an empty one); null: the sprite's
    /// generated shape.
    using SpriteTextures = std::function<const TextCache::Texture*(std::string_view sprite)>;
    void SetSpriteTextures(SpriteTextures textures) { spriteTextures_ = std::move(textures); }
    /// Whether the last Render drew a hand (the drawn pointer), so the system one can hide.
    bool DrewHand() const { return drewHand_; }
    /// A one-line warning bar across the top of the window (progress not being saved).
    void DrawNotice(int width, int height, std::string_view message);
    /// Front-end panels over everything in window pixels (origin bottom-left), outside the
    /// game's canvases (the replay's controls): BeginOverlay, boxes and labels, EndOverlay.
    void BeginOverlay(int width, int height);
    void OverlayBox(float x, float y, float w, float h, engine::Color color, float radius = 0);
    /// `text` centred on (cx, cy), `pixelSize` tall.
    void OverlayLabel(std::string_view text, float cx, float cy, int pixelSize,
                      engine::Color color);
    void EndOverlay();

private:
    struct Vertex {
        engine::Vec2 position;  // screen pixels, origin bottom-left
        engine::Vec2 uv;
        engine::Vec2 local;  // pixels from the shape's centre
    };
    enum Mode {
        Solid = 0,
        Textured = 1,
        Rounded = 2,
        Ellipse = 3,
        Sticker = 4,
        Ring = 5,
        Outline = 6
    };
    // Draws graphics whose rectangles are in the current transform's units; `unitPixels` is
    // roughly how many screen pixels one unit covers (text is rasterised at that size).
    void DrawGraphics(const std::vector<engine::Graphic*>& graphics, float unitPixels);
    void DrawPicture(engine::Picture& pic, const engine::Rect& r, engine::Color color,
                     float unitPixels);
    void DrawLabel(engine::Text& label, const engine::Rect& r, float unitPixels);
    // A font symbol centred in `r`, as tall as `r` (its ink, not its line).
    void DrawGlyph(std::string_view symbol, const engine::Rect& r, engine::Color color,
                   float unitPixels);
    // Clips to the RectMask above `g` (screen space only); off when there is none.
    void ApplyMask(const engine::Graphic& g);
    void Draw(std::span<const Vertex> vertices, GLenum primitive, Mode mode, engine::Color color,
              engine::Vec2 half = {}, float radius = 0);
    void DrawRect(float x, float y, float w, float h, engine::Vec2 centre, Mode mode,
                  engine::Color color, engine::Vec2 half = {}, float radius = 0);
    // A texture `scale` units per texel with its top-left corner at (x, top).
    void DrawTexture(const TextCache::Texture& t, float x, float top, float scale,
                     engine::Color color, Mode mode);

    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    bool snap_ = true;  // round texture corners to whole pixels (screen space only)
    GLint uTransform_ = -1, uMode_ = -1, uColor_ = -1, uHalf_ = -1, uRadius_ = -1, uTexture_ = -1,
          uThickness_ = -1;
    float thickness_ = 0;  // ring and outline width in pixels, for the next draws
    int framebufferHeight_ = 0;
    bool drewHand_ = false;  // the drawn hand cursor showed this frame
    TextCache text_;
    SpriteTextures spriteTextures_;

    // A label's lines as last laid out, reused while its text, colour, rectangle and size stay
    // the same (laying out measures every word through the font).
    struct LabelLayout {
        std::string text;
        engine::Color color;  // opaque: fading a label keeps its layout
        bool richText = true;
        float width = 0, height = 0, unitPixels = 0;
        int requestedPixels = 0;
        int pixels = 0;  // after shrinking to fit
        std::vector<TextLine> lines;
        long lastUsed = 0;
    };
    const LabelLayout& LayoutLabel(const engine::Text& label, const engine::Rect& r,
                                   float unitPixels, int px);
    std::unordered_map<const engine::Text*, LabelLayout> layouts_;
    long frame_ = 0;
};

}  // namespace desktop
