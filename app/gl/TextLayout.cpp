#include "app/gl/TextLayout.h"

namespace desktop {

namespace {

// A word or a run of spaces, in one colour; a newline is a token of its own.
struct Token {
    std::string text;
    engine::Color color;
    enum Kind { Word, Space, Break } kind;
};

std::vector<Token> Tokenize(const std::vector<ColoredText>& runs) {
    std::vector<Token> out;
    for (const ColoredText& run : runs) {
        for (char ch : run.text) {
            Token::Kind kind = ch == '\n' ? Token::Break : ch == ' ' ? Token::Space : Token::Word;
            // A word may change colour in the middle; the pieces stay glued together.
            bool extend = !out.empty() && kind != Token::Break && out.back().kind == kind &&
                          out.back().color == run.color;
            if (extend) {
                out.back().text += ch;
            } else {
                out.push_back(
                    {kind == Token::Break ? std::string() : std::string(1, ch), run.color, kind});
            }
        }
    }
    return out;
}

}  // namespace

std::vector<TextLine> LayoutText(const std::vector<ColoredText>& runs, float maxWidth,
                                 const MeasureText& measure) {
    std::vector<Token> tokens = Tokenize(runs);
    std::vector<TextLine> lines(1);
    bool wrapped = false;  // the current line began by wrapping, not at the start or a newline
    auto append = [&](const Token& t) {
        TextLine& line = lines.back();
        if (!line.pieces.empty() && line.pieces.back().color == t.color) {
            LinePiece& p = line.pieces.back();
            p.text += t.text;
            p.width = measure(p.text);
        } else {
            line.pieces.push_back({t.text, t.color, line.width, measure(t.text)});
        }
        line.width = line.pieces.back().x + line.pieces.back().width;
    };
    // Trailing spaces do not count against the line they end.
    auto trimEnd = [&](TextLine& line) {
        while (!line.pieces.empty()) {
            LinePiece& p = line.pieces.back();
            size_t keep = p.text.find_last_not_of(' ');
            if (keep == std::string::npos) {
                line.width = p.x;
                line.pieces.pop_back();
                continue;
            }
            if (keep + 1 < p.text.size()) {
                p.text.resize(keep + 1);
                p.width = measure(p.text);
            }
            line.width = p.x + p.width;
            break;
        }
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Break) {
            lines.emplace_back();
            wrapped = false;
            continue;
        }
        if (t.kind == Token::Space) {
            if (!(wrapped && lines.back().pieces.empty())) append(t);
            continue;
        }
        // A word goes with the glued pieces that follow it (a colour change inside a word).
        size_t end = i + 1;
        while (end < tokens.size() && tokens[end].kind == Token::Word) ++end;
        float width = 0;
        for (size_t k = i; k < end; ++k) width += measure(tokens[k].text);
        TextLine& line = lines.back();
        if (maxWidth > 0 && !line.pieces.empty() && line.width + width > maxWidth) {
            trimEnd(line);
            if (!line.pieces.empty()) {
                lines.emplace_back();
                wrapped = true;
            }
        }
        for (size_t k = i; k < end; ++k) append(tokens[k]);
        i = end - 1;
    }
    return lines;
}

}  // namespace desktop
