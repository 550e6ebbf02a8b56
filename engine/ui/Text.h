#pragma once
// A text label of the user interface. With `richText` on, the label reads the small colour
// markup the game's texts use: <color=green>YES</color>, <color=#ff0000>..</color>,
// <color=#ff000080>..</color>; tags nest, a closing tag ends the innermost colour, and an
// unclosed tag colours the rest. Anything else in angle brackets is shown as written.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAlignment.h"
#include "engine/ui/TextRun.h"

namespace engine {

class Text : public Graphic {
    COMPONENT(Text)
public:
    /// What the label shows, markup included.
    std::string text;
    /// Glyph height in canvas units.
    int fontSize = 32;
    TextAlignment alignment = TextAlignment::UpperLeft;
    /// Read the colour markup (off: show the tags as written).
    bool richText = true;

    static void Reflect(Reflector<Text>& r);

    /// The text as coloured runs, in order, empty runs left out. Untagged parts take `color`
    /// at full opacity; draw every run with EffectiveAlpha() times the run's own alpha.
    std::vector<TextRun> Runs() const;
    /// The text without its markup.
    std::string PlainText() const;
    /// Reads `text`'s markup; untagged parts take `base`.
    static std::vector<TextRun> ParseMarkup(std::string_view text, Color base);
};

}  // namespace engine
