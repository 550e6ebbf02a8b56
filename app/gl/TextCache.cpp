/*
 * Rasterises strings with SDL2_ttf on first use and keeps the results as OpenGL textures, keyed by
 * clamped size, filled flag and text. Open has to succeed first: until then fontPath_ is empty,
 * Font returns null and lookups give null or a fallback. Get and GetFilledSymbol both go through
 * Make, which stamps each texture with the current frame; EndFrame advances that frame and deletes
 * what has gone unused. Texture uploads and deletions need the OpenGL context to be current.
 */
#include "app/gl/TextCache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace desktop {

namespace {
constexpr const char* kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/local/share/fonts/DejaVuSans.ttf",
};
constexpr long kKeepFrames = 180;  // about three seconds at 60 frames a second
}  // namespace

// Fonts are closed before TTF_Quit, since they belong to the library it shuts down.
TextCache::~TextCache() {
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

bool TextCache::Open(std::string& error) {
    for (const char* p : kFontPaths) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) {
            fontPath_ = p;
            break;
        }
    }
    if (fontPath_.empty()) {
        error = "DejaVu Sans not found in /usr/share/fonts; install the package fonts-dejavu-core";
        return false;
    }
    if (TTF_Init() != 0) {
        error = std::string("SDL2_ttf does not start: ") + TTF_GetError();
        // An empty path is what Ready and Font test, so clearing it turns the whole cache off
        // after a failure.
        fontPath_.clear();
        return false;
    }
    ttfStarted_ = true;
    // Opening one size proves that the file is a readable font; the handle stays in fonts_ for
    // later use.
    if (!Font(32)) {
        error = "cannot read " + fontPath_ + ": " + TTF_GetError();
        fontPath_.clear();
        return false;
    }
    return true;
}

TTF_Font* TextCache::Font(int pixelSize) {
    if (fontPath_.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 512);
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // A failed open is stored as null too, so the same size is not tried again on every call.
    fonts_[pixelSize] = f;
    return f;
}

const TextCache::Texture* TextCache::Get(std::string_view text, int pixelSize) {
    return Make(text, pixelSize, false);
}

const TextCache::Texture* TextCache::GetFilledSymbol(std::string_view symbol, int pixelSize) {
    return Make(symbol, pixelSize, true);
}

namespace {

// Fills the inside of an outlined glyph: whatever the transparent border cannot reach. Notes
// the topmost inked texel and the ink's height in `t`.
void FillInside(SDL_Surface* rgba, TextCache::Texture& t) {
    const int w = rgba->w, h = rgba->h, pitch = rgba->pitch;
    auto* px = static_cast<uint8_t*>(rgba->pixels);
    auto alpha = [&](int x, int y) { return px[y * pitch + x * 4 + 3]; };
    std::vector<uint8_t> outside(static_cast<size_t>(w) * h, 0);
    std::vector<std::pair<int, int>> stack;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t& o = outside[static_cast<size_t>(y) * w + x];
        // Texels at least half opaque are the wall that stops the flood. Marking a texel before it
        // is pushed keeps it from entering the stack twice.
        if (o || alpha(x, y) >= 128) return;
        o = 1;
        stack.push_back({x, y});
    };
    // The flood starts from all four edges, so a glyph touching one side does not shut off the
    // background behind it.
    for (int x = 0; x < w; ++x) visit(x, 0), visit(x, h - 1);
    for (int y = 0; y < h; ++y) visit(0, y), visit(w - 1, y);
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
    }
    int inkTop = -1, inkBottom = -1;
    for (int y = 0; y < h; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x)
            if (alpha(x, y) >= 128) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        if (inkTop < 0) {
            inkTop = y;
            // The middle of the topmost inked row: ink from x = 10 to x = 14 gives 12.
            t.hotspotX = (first + last) / 2;
        }
        inkBottom = y;
    }
    t.hotspotY = std::max(inkTop, 0);
    t.inkHeight = inkTop >= 0 ? inkBottom - inkTop + 1 : h;
    const uint8_t dark = 40;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px + y * pitch + x * 4;
            float a = p[3] / 255.f;
            if (outside[static_cast<size_t>(y) * w + x]) {
                p[0] = p[1] = p[2] = dark;  // the outline's soft outer edge
            } else {
                // Blends from white to the outline's dark by the ink's alpha: 0 gives 255, 128
                // gives 147 and 255 gives 40. The texel then becomes opaque, so the blend survives
                // as colour.
                auto c = static_cast<uint8_t>(255.f + (dark - 255.f) * a);
                p[0] = p[1] = p[2] = c;
                p[3] = 255;
            }
        }
}

}  // namespace

const TextCache::Texture* TextCache::Make(std::string_view text, int pixelSize, bool filled) {
    if (text.empty()) return nullptr;
    TTF_Font* font = Font(pixelSize);
    if (!font) return nullptr;
    // The size is clamped just as in Font, so requests for 600 and 512 share one texture.
    const KeyView key{std::clamp(pixelSize, 4, 512), filled, text};
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    std::string str(text);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, str.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Surface* rgba =
        SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    Texture t;
    // The fill edits the surface's pixels, so it has to run before the upload.
    if (filled) FillInside(rgba, t);
    t.width = rgba->w;
    t.height = rgba->h;
    t.lastUsed = frame_;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A surface row may be padded beyond its width, so OpenGL is told the real row length in
    // texels of 4 bytes.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba->pixels);
    // Back to the default, or later uploads elsewhere would read their rows with this length.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    // Map nodes do not move, so the pointer stays good while other strings are added, until
    // EndFrame erases this entry.
    return &textures_.emplace(Key{key.pixelSize, filled, std::move(str)}, t).first->second;
}

float TextCache::Measure(std::string_view text, int pixelSize) {
    TTF_Font* font = Font(pixelSize);
    if (!font || text.empty()) return 0;
    int w = 0, h = 0;
    std::string s(text);
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

int TextCache::LineSkip(int pixelSize) {
    TTF_Font* font = Font(pixelSize);
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

bool TextCache::HasGlyph(char32_t ch, int pixelSize) {
    TTF_Font* font = Font(pixelSize);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(ch));
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A texture last used in frame 100 survives frame 280 and is deleted when the counter
        // reaches 281.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace desktop
