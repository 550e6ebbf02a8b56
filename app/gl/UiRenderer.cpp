/*
 * Draws the user interface with one shader program and one vertex buffer, in two stages: panels
 * standing in the scene, then the screen-space list in pixels. Render sets the OpenGL state and
 * transform, DrawGraphics sends each graphic to DrawPicture or DrawLabel, and these end in
 * DrawRect or Draw. Pictures without a texture get a shape chosen from their sprite name. The
 * members snap_, framebufferHeight_ and thickness_ carry settings down to the lower calls, so they
 * must be set before drawing. Init comes first, and overlay drawing belongs between BeginOverlay
 * and EndOverlay.
 */
#include "app/gl/UiRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>

#include "app/gl/TextLayout.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Picture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ShineEffect.h"
#include "engine/ui/Text.h"

namespace desktop {

using engine::Color;
using engine::Vec2;

namespace {

// aLocal is the vertex's offset from the shape's centre. Interpolated across the quad, it lets the
// fragment shader measure the distance to the shape's edge in drawing units.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
uniform mat4 uTransform;
out vec2 vUv;
out vec2 vLocal;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    gl_Position = uTransform * vec4(aPosition, 0.0, 1.0);
}
)";

// Every mode turns into a coverage that scales the colour's alpha; a mode without a branch stays
// fully covered. Modes 2, 3, 5 and 6 compute a signed distance, negative inside, and 0.5 - d makes
// an edge one unit wide: d = 0 gives half coverage, d = -0.5 full. Modes 5 and 6 keep a band just
// inside the edge: with thickness 4, coverage is full at d = -2 and half at d = 0 and d = -4. The
// numbers must agree with the Mode values that Draw sends.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
out vec4 fragColor;
uniform int uMode;
uniform vec4 uColor;
uniform vec2 uHalf;
uniform float uRadius;
uniform float uThickness;
uniform sampler2D uTexture;
float RoundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    float a = 1.0;
    vec3 rgb = uColor.rgb;
    if (uMode == 1) {
        a = texture(uTexture, vUv).a;
    } else if (uMode == 4) {
        vec4 t = texture(uTexture, vUv);
        rgb *= t.rgb;
        a = t.a;
    } else if (uMode == 2) {
        a = clamp(0.5 - RoundBox(vLocal, uHalf, uRadius), 0.0, 1.0);
    } else if (uMode == 3) {
        float d = (length(vLocal / max(uHalf, vec2(1e-3))) - 1.0) * min(uHalf.x, uHalf.y);
        a = clamp(0.5 - d, 0.0, 1.0);
    } else if (uMode == 5) {
        float d = (length(vLocal / max(uHalf, vec2(1e-3))) - 1.0) * min(uHalf.x, uHalf.y);
        a = clamp(0.5 - (abs(d + uThickness * 0.5) - uThickness * 0.5), 0.0, 1.0);
    } else if (uMode == 6) {
        float d = RoundBox(vLocal, uHalf, uRadius);
        a = clamp(0.5 - (abs(d + uThickness * 0.5) - uThickness * 0.5), 0.0, 1.0);
    }
    fragColor = vec4(rgb, uColor.a * a);
}
)";

// Only the haystack is lowered, so the needle has to be given in lower case.
bool Contains(std::string_view haystack, std::string_view needle) {
    auto it = std::search(
        haystack.begin(), haystack.end(), needle.begin(), needle.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != haystack.end();
}

}  // namespace

// The first match wins, so the order of the tests is part of the rule: "round_panel" becomes a
// Panel and "panel_frame" a Frame, because the more telling words are tried earlier.
SpriteShape ShapeForSprite(std::string_view name) {
    if (name.empty()) return SpriteShape::Rectangle;
    if (!GlyphForSprite(name).symbol.empty()) return SpriteShape::Glyph;
    if (Contains(name, "hand") || Contains(name, "cursor") || Contains(name, "finger"))
        return SpriteShape::Hand;
    if (Contains(name, "skin_icon") || Contains(name, "figure")) return SpriteShape::Figure;
    if (Contains(name, "lock")) return SpriteShape::Lock;
    if (Contains(name, "frame")) return SpriteShape::Frame;
    if (Contains(name, "pill")) return SpriteShape::Pill;
    if (Contains(name, "sheet")) return SpriteShape::Sheet;
    if (Contains(name, "panel")) return SpriteShape::Panel;
    if (Contains(name, "circle") || Contains(name, "disc") || Contains(name, "dot") ||
        Contains(name, "round") || Contains(name, "knob"))
        return SpriteShape::Disc;
    return SpriteShape::RoundedRectangle;
}

// Names must match exactly, case included. An unknown name gives an empty symbol, which
// ShapeForSprite takes as a sign to go on to its word tests.
SpriteGlyph GlyphForSprite(std::string_view name) {
    static const struct {
        std::string_view name;
        SpriteGlyph glyph;
    } kIcons[] = {
        {"star_filled", {"\u2605", {1.f, 0.79f, 0.24f, 1}}},
        {"star_empty", {"\u2605", {0.8f, 0.83f, 0.88f, 1}}},
        {"icon_settings", {"\u2699", Color::White()}},
        {"icon_restart", {"\u21BB", Color::White()}},
        {"icon_close", {"\u2715", Color::White()}},
        {"icon_play", {"\u25B6", Color::White()}},
        {"icon_check", {"\u2714", Color::White()}},
        {"icon_sound", {"\u266B", Color::White()}},
        {"icon_haptics", {"\u2248", Color::White()}},
        {"icon_gift", {"\u2726", Color::White()}},
        {"icon_katana", {"\u2694", Color::White()}},
        {"icon_shuriken", {"\u2734", Color::White()}},
        {"icon_tnt", {"\u2739", Color::White()}},
    };
    for (const auto& i : kIcons)
        if (i.name == name) return i.glyph;
    return {};
}

namespace {
// Screen pixels, origin bottom-left, to clip space.
Mat4 PixelsToClip(int width, int height) {
    // Scales first, then shifts: at a width of 800, x = 0 lands on -1, 400 on 0 and 800 on 1. The
    // lower bound of 1 avoids a division by zero when the window has no area.
    return Mat4::Translation({-1, -1, 0}) *
           Mat4::Scaling({2.f / static_cast<float>(std::max(width, 1)),
                          2.f / static_cast<float>(std::max(height, 1)), 1});
}
}  // namespace

// Needs the OpenGL context still current, for these objects and for the textures that text_
// deletes after this body. The checks cover an Init that failed or never ran.
UiRenderer::~UiRenderer() {
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    if (program_) gl::DeleteProgram(program_);
}

bool UiRenderer::Init(std::string& error) {
    program_ = gl::BuildProgram(kVertex, kFragment, error);
    // program_ stays 0 here, which the overlay calls and DrawNotice test before drawing.
    if (!program_) return false;
    uTransform_ = gl::GetUniformLocation(program_, "uTransform");
    uMode_ = gl::GetUniformLocation(program_, "uMode");
    uColor_ = gl::GetUniformLocation(program_, "uColor");
    uHalf_ = gl::GetUniformLocation(program_, "uHalf");
    uRadius_ = gl::GetUniformLocation(program_, "uRadius");
    uTexture_ = gl::GetUniformLocation(program_, "uTexture");
    uThickness_ = gl::GetUniformLocation(program_, "uThickness");
    gl::GenVertexArrays(1, &vao_);
    gl::BindVertexArray(vao_);
    gl::GenBuffers(1, &vbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records the buffer bound at this moment, so the buffer must be bound before
    // the attributes are described.
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(offsetof(Vertex, position)));
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(offsetof(Vertex, local)));
    for (GLuint i = 0; i < 3; ++i) gl::EnableVertexAttribArray(i);
    gl::BindVertexArray(0);
    // The font comes last: when it is missing Init returns false, yet the program is ready and
    // shapes and the notice bar can still be drawn.
    return text_.Open(error);
}

// Expects the program, vertex array and buffer to be bound already, as Render and BeginOverlay do.
// All shape uniforms are sent each time, so no call inherits them from the one before, except
// thickness_, which the caller sets for Ring and Outline.
void UiRenderer::Draw(std::span<const Vertex> vertices, GLenum primitive, Mode mode, Color color,
                      Vec2 half, float radius) {
    if (vertices.empty() || color.a <= 0) return;
    // Replaces the whole store on each call, so the driver need not wait for earlier draws that
    // still read the old vertices.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                   vertices.data(), GL_STREAM_DRAW);
    gl::Uniform1i(uMode_, mode);
    gl::Uniform4f(uColor_, color.r, color.g, color.b, std::clamp(color.a, 0.f, 1.f));
    gl::Uniform2f(uHalf_, half.x, half.y);
    gl::Uniform1f(uRadius_, radius);
    gl::Uniform1f(uThickness_, thickness_);
    glDrawArrays(primitive, 0, static_cast<GLsizei>(vertices.size()));
}

// The rectangle says which part is drawn, centre and half say which shape it is cut from. A
// rectangle from x = 0 to 50 with its centre at 50 and a half width of 50 shows the left half of a
// 100-wide shape, rounded on the left and cut straight on the right.
void UiRenderer::DrawRect(float x, float y, float w, float h, Vec2 centre, Mode mode, Color color,
                          Vec2 half, float radius) {
    auto v = [&](float px, float py, float u, float t) {
        return Vertex{{px, py}, {u, t}, Vec2{px, py} - centre};
    };
    // Texture rows run top down: v = 0 at the top edge.
    const Vertex quad[] = {v(x, y, 0, 1), v(x + w, y, 1, 1),     v(x + w, y + h, 1, 0),
                           v(x, y, 0, 1), v(x + w, y + h, 1, 0), v(x, y + h, 0, 0)};
    Draw(quad, GL_TRIANGLES, mode, color, half, radius);
}

// Takes the top edge because text hangs from its top, while DrawRect wants the bottom one; hence
// top - h below.
void UiRenderer::DrawTexture(const TextCache::Texture& t, float x, float top, float scale,
                             Color color, Mode mode) {
    gl::ActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.id);
    gl::Uniform1i(uTexture_, 0);
    float w = static_cast<float>(t.width) * scale, h = static_cast<float>(t.height) * scale;
    // On the screen, whole pixels keep the glyphs crisp.
    if (snap_) {
        x = std::round(x);
        top = std::round(top);
    }
    DrawRect(x, top - h, w, h, {}, mode, color);
}

// Clips to the nearest ancestor that carries a RectMask. The search starts at the parent, so a
// mask does not clip a graphic on its own object, and masks further up are not intersected with
// it.
void UiRenderer::ApplyMask(const engine::Graphic& g) {
    if (framebufferHeight_ <= 0) return;
    const engine::RectMask* mask = nullptr;
    for (const engine::Transform* t = g.GetTransform().Parent(); t && !mask; t = t->Parent())
        mask = t->Owner()->GetComponent<engine::RectMask>();
    auto* rt = mask ? mask->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) {
        // The scissor may still be on from the previous graphic, so an unmasked one has to switch
        // it off.
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    engine::Rect m = rt->ScreenRect();
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(std::floor(m.x)), static_cast<GLint>(std::floor(m.y)),
              static_cast<GLsizei>(std::ceil(m.width)), static_cast<GLsizei>(std::ceil(m.height)));
}

// Finds the raster size in up to three steps: the rectangle's height, a correction for how much of
// the line is ink, then a limit by width. Each step fetches a texture of its own, and all of them
// stay in the cache.
void UiRenderer::DrawGlyph(std::string_view symbol, const engine::Rect& r, Color color,
                           float unitPixels) {
    if (!text_.Ready()) return;
    int px = std::clamp(static_cast<int>(std::lround(r.height * unitPixels)), 4, 512);
    const TextCache::Texture* t = text_.Get(symbol, px);
    if (!t) return;
    // A glyph's ink is smaller than its line: scale so the ink fills about the rectangle.
    const TextCache::Texture* filled = text_.GetFilledSymbol(symbol, px);
    // The filled version is used only for its measured ink. At 100 pixels with 60 rows of ink the
    // new size is 100 * 100 * 0.92 / 60, about 153, which brings the ink to roughly 92 rows.
    if (filled && filled->inkHeight > 0 && filled->inkHeight < px) {
        px = std::clamp(
            static_cast<int>(std::lround(static_cast<float>(px) * px * 0.92f / filled->inkHeight)),
            4, 512);
        t = text_.Get(symbol, px);
        if (!t) return;
    }
    // Wide symbols are held to the rectangle's width as well.
    const float maxWidth = r.width * unitPixels * 1.05f;
    // Scales down in proportion and rounds down: a texture 130 wide at size 100 with a limit of
    // 105 is redone at size 80.
    if (static_cast<float>(t->width) > maxWidth && t->width > 0) {
        px = std::clamp(
            static_cast<int>(static_cast<float>(px) * maxWidth / static_cast<float>(t->width)), 4,
            512);
        t = text_.Get(symbol, px);
        if (!t) return;
    }
    const float k = 1.f / unitPixels;
    const float w = static_cast<float>(t->width) * k, h = static_cast<float>(t->height) * k;
    const Vec2 c = r.Center();
    DrawTexture(*t, c.x - w * 0.5f, c.y + h * 0.5f, k, color, Textured);
}

// A texture supplied for the sprite wins over any drawn shape. After that the special shapes draw
// themselves and return, and what remains shares the box, ellipse and fill code at the end.
void UiRenderer::DrawPicture(engine::Picture& pic, const engine::Rect& r, Color color,
                             float unitPixels) {
    const Vec2 centre = r.Center(), half{r.width * 0.5f, r.height * 0.5f};
    const float small = std::min(half.x, half.y);
    if (spriteTextures_ && !pic.sprite.empty())
        if (const TextCache::Texture* t = spriteTextures_(pic.sprite)) {
            // One scale serves both axes, so the image keeps its proportions and hangs from the
            // rectangle's top; its height need not equal the rectangle's. A texture of zero width
            // draws nothing and still ends here.
            if (t->width > 0)
                DrawTexture(*t, r.x, r.y + r.height, r.width / static_cast<float>(t->width), color,
                            Sticker);
            return;
        }
    SpriteShape shape = ShapeForSprite(pic.sprite);
    switch (shape) {
        case SpriteShape::Glyph: {
            SpriteGlyph g = GlyphForSprite(pic.sprite);
            Color c{color.r * g.tint.r, color.g * g.tint.g, color.b * g.tint.b, color.a * g.tint.a};
            // A dark rim under the star keeps it readable on any background.
            if (pic.sprite.rfind("star", 0) == 0) {
                engine::Rect shadow{r.x, r.y - r.height * 0.04f, r.width, r.height};
                DrawGlyph(g.symbol, shadow, {0, 0, 0, 0.25f * color.a}, unitPixels);
            }
            DrawGlyph(g.symbol, r, c, unitPixels);
            return;
        }
        case SpriteShape::Hand:
            // Set even when the glyph turns out to be missing and a plain shape takes its place.
            drewHand_ = true;
            if (text_.Ready()) {
                // The glyph is rasterised at the size it covers on the screen.
                int px = std::clamp(static_cast<int>(std::lround(r.height * unitPixels)), 4, 512);
                const TextCache::Texture* t =
                    text_.HasGlyph(U'\u261D', px) ? text_.GetFilledSymbol("\u261D", px) : nullptr;
                // The glyph's ink is smaller than its size: raster again so the hand fills the
                // height.
                if (t && t->inkHeight > 0 && t->inkHeight < px) {
                    // With 50 rows of ink at size 100 the hand is rasterised at 200, so that its
                    // ink covers about 100 rows.
                    px = std::clamp(
                        static_cast<int>(std::lround(static_cast<float>(px) * px / t->inkHeight)),
                        4, 512);
                    t = text_.GetFilledSymbol("\u261D", px);
                }
                if (t) {
                    // The fingertip goes to the picture's pivot, where the game puts the pointer.
                    float k = 1.f / unitPixels;
                    engine::RectTransform* rt = pic.GetRectTransform();
                    Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
                    Vec2 at{r.x + pivot.x * r.width, r.y + pivot.y * r.height};
                    // hotspotY counts down from the texture's top while y points up, so it is
                    // added. For a target of (100, 200), a hotspot of (12, 5) and k = 1, the left
                    // edge is 88 and the top 205, which puts the tip at 200.
                    DrawTexture(*t, at.x - static_cast<float>(t->hotspotX) * k,
                                at.y + static_cast<float>(t->hotspotY) * k, k, color, Sticker);
                    return;
                }
            }
            // Without a font or this glyph the hand falls back to the rounded rectangle below.
            break;
        case SpriteShape::Figure: {
            // A round head over a rounded body, the skin's colour with a lighter face.
            const float headR = r.height * 0.2f;
            // The head touches the rectangle's top. At a height of 100 it spans 60 to 100 and the
            // body 0 to 52, leaving a gap of 8 for the neck.
            const Vec2 head{centre.x, r.y + r.height - headR};
            Color face{std::min(1.f, color.r * 0.35f + 0.65f),
                       std::min(1.f, color.g * 0.35f + 0.6f), std::min(1.f, color.b * 0.35f + 0.5f),
                       color.a};
            const float bw = r.width * 0.62f, bh = r.height * 0.52f;
            const Vec2 bodyHalf{bw * 0.5f, bh * 0.5f};
            const Vec2 body{centre.x, r.y + bh * 0.5f};
            // A thin dark rim keeps light and dark skins apart from any background.
            const float rim = std::max(1.5f, r.height * 0.025f);
            const Color edge{0.1f, 0.12f, 0.18f, 0.45f * color.a};
            // Both rims are drawn before the body and the head, which then cover all but the
            // margin around them.
            DrawRect(body.x - bodyHalf.x - rim, r.y - rim, bw + 2 * rim, bh + 2 * rim, body,
                     Rounded, edge, {bodyHalf.x + rim, bodyHalf.y + rim}, bw * 0.3f + rim);
            DrawRect(head.x - headR - rim, head.y - headR - rim, (headR + rim) * 2,
                     (headR + rim) * 2, head, Ellipse, edge, {headR + rim, headR + rim});
            DrawRect(body.x - bodyHalf.x, r.y, bw, bh, body, Rounded, color, bodyHalf, bw * 0.3f);
            DrawRect(head.x - headR, head.y - headR, headR * 2, headR * 2, head, Ellipse, face,
                     {headR, headR});
            return;
        }
        case SpriteShape::Lock: {
            // Body in the lower part, shackle ring above.
            const float bw = r.width * 0.78f, bh = r.height * 0.52f;
            const Vec2 bodyHalf{bw * 0.5f, bh * 0.5f}, body{centre.x, r.y + bh * 0.5f};
            const float ringR = r.width * 0.27f;
            const Vec2 ring{centre.x, r.y + bh + ringR * 0.35f};
            // Draw reads thickness_ as a uniform, so it has to be set before the ring is drawn.
            thickness_ = std::max(2.f, r.width * 0.1f);
            // The ring's centre sits only 0.35 of its radius above the body's top, so its lower
            // part overlaps the body. The body is drawn afterwards to cover it and leave an open
            // shackle.
            DrawRect(ring.x - ringR, ring.y - ringR, ringR * 2, ringR * 2, ring, Ring, color,
                     {ringR, ringR});
            DrawRect(body.x - bodyHalf.x, r.y, bw, bh, body, Rounded, color, bodyHalf, bw * 0.15f);
            return;
        }
        case SpriteShape::Frame:
            thickness_ = std::max(3.f, small * 0.05f);
            DrawRect(r.x, r.y, r.width, r.height, centre, Outline, color, half,
                     std::min(small * 0.3f, 40.f));
            return;
        default:
            break;
    }
    Mode mode = shape == SpriteShape::Rectangle ? Solid
                : shape == SpriteShape::Disc    ? Ellipse
                                                : Rounded;
    // Radii follow the shorter half side. For 100 by 40 that is 20: a pill gets 20 and so fully
    // round ends, the others 7. The caps stop large panels and sheets at 44.
    float radius = shape == SpriteShape::Pill ? small
                   : shape == SpriteShape::Panel || shape == SpriteShape::Sheet
                       ? std::min(small * 0.35f, 44.f)
                       : small * 0.35f;
    engine::Rect area = r;
    Vec2 c = centre, h = half;
    if (shape == SpriteShape::Sheet) {
        // Rounded at the top only: the lower corners go below the screen's edge.
        area.y -= radius;
        area.height += radius;
        // Distances are measured from the centre of the enlarged area; with the old centre the top
        // corners would be rounded in the wrong place.
        c = area.Center();
        h = {area.width * 0.5f, area.height * 0.5f};
    }
    // Buttons and panels stand off the scene on a soft shadow.
    const bool shadowed = mode != Solid && pic.raycastTarget &&
                          pic.fillMethod == engine::FillMethod::None && color.a > 0.5f;
    // A partial fill gets no shadow, since the shadow always has the outline of the full shape.
    if (shadowed) {
        const float drop = std::max(2.f, small * 0.06f);
        Color sc{0, 0, 0, 0.22f * color.a};
        // The centre moves down with the rectangle, otherwise the shape would be cut off instead
        // of shifted.
        DrawRect(area.x, area.y - drop, area.width, area.height, {c.x, c.y - drop}, mode, sc, h,
                 radius);
    }
    if (pic.fillMethod == engine::FillMethod::Radial) {
        std::vector<Vertex> v;
        // Offsets are taken from the full shape's centre, so the wedge is still trimmed by its
        // rounded edge.
        for (Vec2 p : pic.RadialFan()) v.push_back({p, {}, p - c});
        Draw(v, GL_TRIANGLE_FAN, mode, color, h, radius);
    } else {
        // A sheet is drawn whole, whatever its fill. For the others only the filled part is drawn,
        // cut from the full shape by c and h.
        engine::Rect f = shape == SpriteShape::Sheet ? area : pic.FilledRect();
        if (f.width > 0 && f.height > 0)
            DrawRect(f.x, f.y, f.width, f.height, c, mode, color, h, radius);
    }
    if (auto* shine = pic.GetComponent<engine::ShineEffect>()) {
        // A light band at `location` across the picture, clipped by the picture's own shape.
        const float bw = r.width * shine->width;
        const float x = r.x + shine->location * r.width - bw * 0.5f;
        // The band is cut at the picture's sides. At a width of 200 and a band of 50, location 0
        // puts the band at -25 to 25, of which 0 to 25 is drawn.
        const float lo = std::max(x, r.x), hi = std::min(x + bw, r.x + r.width);
        if (hi > lo)
            DrawRect(lo, r.y, hi - lo, r.height, c, mode, {1, 1, 1, shine->strength * color.a}, h,
                     radius);
    }
}

// Wrapping and shrinking measure text many times, so the result is kept per label and redone only
// when an input changes. The label's address is the key, and comparing the stored inputs guards
// against a new label at an old address.
const UiRenderer::LabelLayout& UiRenderer::LayoutLabel(const engine::Text& label,
                                                       const engine::Rect& r, float unitPixels,
                                                       int px) {
    LabelLayout& laid = layouts_[&label];
    laid.lastUsed = frame_;
    // Alpha is left out of the comparison, so fading a label does not lay it out again on every
    // frame.
    engine::Color opaque = label.color;
    opaque.a = 1;
    // No lines means a new entry, because LayoutText returns at least one line even for empty
    // text.
    if (!laid.lines.empty() && laid.text == label.text && laid.color == opaque &&
        laid.richText == label.richText && laid.width == r.width && laid.height == r.height &&
        laid.unitPixels == unitPixels && laid.requestedPixels == px)
        return laid;
    laid.text = label.text;
    laid.color = opaque;
    laid.richText = label.richText;
    laid.width = r.width;
    laid.height = r.height;
    laid.unitPixels = unitPixels;
    // The size asked for is stored, apart from the size reached. Comparing with the shrunken one
    // would miss on each frame for any label that had to shrink.
    laid.requestedPixels = px;
    std::vector<ColoredText> runs;
    for (const engine::TextRun& run : label.Runs()) runs.push_back({run.text, run.color});
    auto layout = [&](int size) {
        return LayoutText(runs, r.width * unitPixels,
                          [&](std::string_view s) { return text_.Measure(s, size); });
    };
    laid.lines = layout(px);
    // Shrink until every line fits the width and the block fits the height.
    for (int tries = 0; tries < 12 && px > 6; ++tries) {
        float widest = 0;
        for (const TextLine& l : laid.lines) widest = std::max(widest, l.width);
        const float block =
            static_cast<float>(text_.LineSkip(px)) * static_cast<float>(laid.lines.size());
        // Allows half a pixel of rounding in width and 15 percent extra in height before the text
        // is made smaller.
        if (widest <= r.width * unitPixels + 0.5f && block <= r.height * unitPixels * 1.15f) break;
        // Smaller text also wraps differently, so the lines are built anew each time. From 40 the
        // sizes go 36, 32, 28, with 6 as the floor, and after 12 tries the last layout stands even
        // if it does not fit.
        px = std::max(6, static_cast<int>(static_cast<float>(px) * 0.9f));
        laid.lines = layout(px);
    }
    laid.pixels = px;
    return laid;
}

void UiRenderer::DrawLabel(engine::Text& label, const engine::Rect& r, float unitPixels) {
    engine::RectTransform* rt = label.GetRectTransform();
    // Glyphs are rasterised at their size in pixels and drawn back at canvas scale.
    float unitsToRect = rt ? rt->Place().scale.y : 1.f;
    int px = std::clamp(static_cast<int>(std::lround(static_cast<float>(label.fontSize) *
                                                     unitsToRect * unitPixels)),
                        4, 512);
    const float k = 1.f / unitPixels;
    const LabelLayout& laid = LayoutLabel(label, r, unitPixels, px);
    // The pieces were measured at the size LayoutLabel settled on, so their textures must use it
    // too, or they would overlap or leave gaps.
    px = laid.pixels;
    const std::vector<TextLine>& lines = laid.lines;
    const float skip = static_cast<float>(text_.LineSkip(px)) * k;
    const float block = skip * static_cast<float>(lines.size());
    const int a = static_cast<int>(label.alignment);
    // Relies on nine alignment values numbered row by row: 5 gives row 1 and column 2, the middle
    // right.
    const int row = a / 3, column = a % 3;  // upper, middle, lower; left, centre, right
    const Vec2 centre = r.Center();
    const float alpha = label.EffectiveAlpha();
    const Color base = label.color;
    // Light text gets a soft drop shadow so it reads over the scene and bright panels.
    const bool shadow = base.r + base.g + base.b > 2.4f;
    const float drop = std::max(1.f, static_cast<float>(px) * 0.06f) * k;
    // The shadows of all lines go first, so none falls on text already drawn. Darker labels start
    // at pass 1 and skip the shadow.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        // The block's top edge: for lower alignment it is raised by the block's height, so that
        // the last line ends at the rectangle's bottom.
        float top = row == 0 ? r.y + r.height : row == 1 ? centre.y + block * 0.5f : r.y + block;
        for (const TextLine& line : lines) {
            float w = line.width * k;
            float x = column == 0 ? r.x : column == 1 ? centre.x - w * 0.5f : r.x + r.width - w;
            for (const LinePiece& piece : line.pieces) {
                const auto* t = text_.Get(piece.text, px);
                // A piece that cannot be rasterised is skipped alone; the others keep the places
                // the layout gave them.
                if (!t) continue;
                Color c = pass == 0 ? Color{0, 0, 0, 0.3f} : piece.color;
                c.a *= alpha;
                DrawTexture(*t, x + piece.x * k + (pass == 0 ? drop * 0.5f : 0),
                            top - (pass == 0 ? drop : 0), k, c, Textured);
            }
            top -= skip;
        }
    }
}

// List order is painting order, later graphics covering earlier ones. Empty and fully transparent
// graphics are dropped before any OpenGL work, and types other than Picture and Text are passed
// over.
void UiRenderer::DrawGraphics(const std::vector<engine::Graphic*>& graphics, float unitPixels) {
    for (engine::Graphic* g : graphics) {
        engine::Rect r = g->ScreenRect();
        if (r.width <= 0 || r.height <= 0) continue;
        Color color = g->EffectiveColor();
        if (color.a <= 0) continue;
        ApplyMask(*g);
        if (auto* pic = dynamic_cast<engine::Picture*>(g))
            DrawPicture(*pic, r, color, unitPixels);
        else if (auto* label = dynamic_cast<engine::Text*>(g); label && text_.Ready())
            DrawLabel(*label, r, unitPixels);
    }
}

// Scene panels come first because they are tested against the scene's depth; the screen interface
// then goes over everything without a test. Blending is off again on return.
void UiRenderer::Render(int width, int height, const Mat4& viewProjection) {
    drewHand_ = false;
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has factors of its own to keep the framebuffer opaque: half-transparent over 1 stays
    // 1, where the colour factors would give 0.5 * 0.5 + 0.5 = 0.75.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    gl::UseProgram(program_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);

    // Panels in the scene: hidden by what stands in front of them, drawing over nothing behind.
    // Lists kept between frames: drawing the interface allocates nothing once they have grown.
    static std::vector<engine::Canvas*> panels;
    static std::vector<engine::Graphic*> graphics;
    panels.clear();
    for (engine::Canvas* c : engine::Canvas::Live())
        if (!c->IsDestroying() && !c->IsScreenSpace() && c->IsRootCanvas()) panels.push_back(c);
    if (!panels.empty()) {
        glEnable(GL_DEPTH_TEST);
        // The graphics of one panel share a plane, so none of them may write depth and hide the
        // next.
        glDepthMask(GL_FALSE);
        // Coordinates here are canvas units seen in perspective, so rounding them would shift the
        // text without making it sharper.
        snap_ = false;
        framebufferHeight_ = 0;  // no masks on panels in the scene
        for (engine::Canvas* c : panels) {
            const engine::Transform& t = c->GetTransform();
            Mat4 mvp = viewProjection * Mat4::Trs(t.Position(), t.Rotation(), t.LossyScale());
            gl::UniformMatrix4fv(uTransform_, 1, GL_FALSE, mvp.Data());
            // Text on a panel is rasterised as if one canvas unit were about a pixel.
            graphics.clear();
            c->GraphicsInDrawOrder(graphics);
            DrawGraphics(graphics, 1.f);
        }
        // Clearing the depth buffer obeys this mask, so leaving it off would make the next clear
        // do nothing.
        glDepthMask(GL_TRUE);
    }

    glDisable(GL_DEPTH_TEST);
    engine::Canvas::DrawList(graphics);
    if (!graphics.empty()) {
        const Mat4 pixels = PixelsToClip(width, height);
        gl::UniformMatrix4fv(uTransform_, 1, GL_FALSE, pixels.Data());
        snap_ = true;
        // A positive height is what lets ApplyMask work; it is set again here after the panels
        // turned masks off.
        framebufferHeight_ = height;
        DrawGraphics(graphics, 1.f);
        // The last graphic may have left its mask on, and the scissor would then limit later
        // drawing and clears.
        glDisable(GL_SCISSOR_TEST);
    }
    glDisable(GL_BLEND);
    gl::BindVertexArray(0);
    // Ages the text cache once per Render. Overlay text drawn afterwards is stamped with the new
    // frame and stays cached as long as it is drawn regularly.
    text_.EndFrame();
    // Layouts of labels not drawn for a few seconds go (their text may be gone with them).
    if (++frame_ % 300 == 0)
        std::erase_if(layouts_,
                      [this](const auto& entry) { return frame_ - entry.second.lastUsed > 300; });
}

// Draws a bar across the window's top, complete in itself: it opens and closes its own overlay, so
// it must not be called inside another one.
void UiRenderer::DrawNotice(int width, int height, std::string_view message) {
    if (message.empty() || !program_) return;
    BeginOverlay(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Text is a fiftieth of the window's height and the bar twice that: 1000 gives 20 and 40.
    // Below 600 the text stays at 12 pixels.
    const int px = std::max(12, height / 50);
    const float bar = static_cast<float>(px) * 2.f;
    DrawRect(0, h - bar, w, bar, {w * 0.5f, h - bar * 0.5f}, Solid, {0.55f, 0.05f, 0.05f, 0.9f});
    // Without a font the bar alone appears. A message wider than the window starts 4 pixels from
    // the left and runs off the right side.
    if (text_.Ready())
        if (const auto* t = text_.Get(message, px))
            DrawTexture(*t, std::max(4.f, (w - static_cast<float>(t->width)) * 0.5f),
                        h - (bar - static_cast<float>(t->height)) * 0.5f, 1.f, {1, 1, 1, 1},
                        Textured);
    EndOverlay();
}

// Sets up by itself all the state the overlay calls draw with, so it does not depend on a Render
// before it. The origin is the bottom left, in pixels. Depth testing stays off after EndOverlay.
void UiRenderer::BeginOverlay(int width, int height) {
    if (!program_) return;
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    gl::UseProgram(program_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const Mat4 pixels = PixelsToClip(width, height);
    gl::UniformMatrix4fv(uTransform_, 1, GL_FALSE, pixels.Data());
    snap_ = true;
}

void UiRenderer::OverlayBox(float x, float y, float w, float h, engine::Color color, float radius) {
    if (!program_) return;
    // A radius of zero takes the plain mode, which has no softened edge.
    if (radius > 0)
        DrawRect(x, y, w, h, {x + w * 0.5f, y + h * 0.5f}, Rounded, color, {w * 0.5f, h * 0.5f},
                 radius);
    else
        DrawRect(x, y, w, h, {x + w * 0.5f, y + h * 0.5f}, Solid, color);
}

// The point given is the centre of the text's texture, in pixels from the bottom left. Text that
// cannot be rasterised draws nothing.
void UiRenderer::OverlayLabel(std::string_view text, float cx, float cy, int pixelSize,
                              engine::Color color) {
    if (!program_ || !text_.Ready() || text.empty()) return;
    if (const auto* t = text_.Get(text, pixelSize))
        DrawTexture(*t, std::round(cx - static_cast<float>(t->width) * 0.5f),
                    std::round(cy + static_cast<float>(t->height) * 0.5f), 1.f, color, Textured);
}

// Turns blending off and unbinds the vertex array, so later vertex setup elsewhere cannot alter
// it.
void UiRenderer::EndOverlay() {
    glDisable(GL_BLEND);
    gl::BindVertexArray(0);
}

}  // namespace desktop
