#pragma once
// Breaking a label's coloured runs into lines that fit its width: words wrap at spaces, a
// newline always breaks, a word longer than the width gets a line of its own. Pure layout;
// the measuring is handed in, so the font stays with the caller.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec3.h"

namespace desktop {

/// A stretch of text in one colour as the layout takes it.
struct ColoredText {
    std::string text;
    engine::Color color;
};

/// A piece of a laid-out line: its text, colour and left edge from the line's start.
struct LinePiece {
    std::string text;
    engine::Color color;
    float x = 0;
    float width = 0;
};

/// One line of a label: its pieces left to right and its width.
struct TextLine {
    std::vector<LinePiece> pieces;
    float width = 0;
};

/// Width of a text in pixels.
using MeasureText = std::function<float(std::string_view)>;

/// Lines of `runs` no wider than `maxWidth` where the words allow (`maxWidth` <= 0: no wrap).
std::vector<TextLine> LayoutText(const std::vector<ColoredText>& runs, float maxWidth,
                                 const MeasureText& measure);

}  // namespace desktop
