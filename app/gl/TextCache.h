#pragma once
// Text as textures: DejaVu Sans through SDL2_ttf, white glyphs on clear (tinted when drawn),
// one texture per string and pixel size, dropped after a while unused.
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "app/gl/Gl.h"

typedef struct _TTF_Font TTF_Font;

namespace desktop {

/// The font and the textures of the strings drawn lately.
class TextCache {
public:
    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// Finds the font; false with what to install in `error`.
    bool Open(std::string& error);
    /// The font was found and opened.
    bool Ready() const { return !fontPath_.empty(); }

    /// A string's pixels on the graphics card.
    struct Texture {
        GLuint id = 0;
        int width = 0;
        int height = 0;
        long lastUsed = 0;
        /// Filled symbols: the topmost inked texel (a pointing finger's tip), from the top left.
        int hotspotX = 0;
        int hotspotY = 0;
        /// Filled symbols: rows from the topmost to the lowest inked texel.
        int inkHeight = 0;
    };
    /// The texture of `text` at `pixelSize`; null for empty text or without a font.
    const Texture* Get(std::string_view text, int pixelSize);
    /// A symbol (one character, UTF-8) as a solid sticker: its outline dark, its inside white,
    /// so a tint colours the inside only (the hand cursor).
    const Texture* GetFilledSymbol(std::string_view symbol, int pixelSize);
    /// Width of `text` in pixels.
    float Measure(std::string_view text, int pixelSize);
    /// Distance between the baselines of two lines.
    int LineSkip(int pixelSize);
    /// Whether the font draws this character.
    bool HasGlyph(char32_t ch, int pixelSize);
    /// Frees the textures nobody asked for in the last few seconds.
    void EndFrame();

private:
    TTF_Font* Font(int pixelSize);
    const Texture* Make(std::string_view text, int pixelSize, bool filled);

    std::string fontPath_;
    bool ttfStarted_ = false;
    // A texture's key: size, filled or not, text. Found by a view of the text, so a frame that
    // draws strings already on the card builds no string to look them up.
    struct Key {
        int pixelSize;
        bool filled;
        std::string text;
    };
    struct KeyView {
        int pixelSize;
        bool filled;
        std::string_view text;
    };
    struct KeyOrder {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::tie(a.pixelSize, a.filled, a.text) <
                   std::tie(b.pixelSize, b.filled, b.text);
        }
    };

    std::map<int, TTF_Font*> fonts_;
    std::map<Key, Texture, KeyOrder> textures_;
    long frame_ = 0;
};

}  // namespace desktop
