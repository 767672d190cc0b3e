/*
 * Places styled text in three passes that share the text cache. Runs are first split into words,
 * spaces and breaks; these are then measured and gathered into lines; finally each line's
 * neighbouring tokens of one run are drawn as one picture and positioned by the anchor. Measuring
 * asks the cache for real pictures, so a first layout rasterises single words as well as the
 * joined pieces. Token::run indexes the caller's runs, which supply size and colour.
 */
#include "platform/engine/render/text_layout.h"

#include <cmath>

namespace engine {

namespace {

struct Token {
    enum Kind { Word, Space, Break } kind;
    std::string text;
    std::size_t run;
};

struct Line {
    std::vector<Token> tokens;
    float width = 0;
};

int pixelSizeOf(const TextRun& run, float scale) { return std::max(1, static_cast<int>(std::lround(run.size * scale))); }

}  // namespace

std::vector<PlacedText> layoutText(const std::vector<TextRun>& runs, Rect box, const TextLayoutOptions& options,
                                   TextCache& cache) {
    std::vector<Token> tokens;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string& s = runs[r].text;
        std::size_t i = 0;
        while (i < s.size()) {
            char c = s[i];
            if (c == '\n') {
                tokens.push_back({Token::Break, {}, r});
                ++i;
                continue;
            }
            // A token takes in as many characters of one kind as follow each other, so "a  b"
            // becomes a word, one token of two spaces and another word.
            bool space = c == ' ';
            std::size_t j = i;
            while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == space) ++j;
            tokens.push_back({space ? Token::Space : Token::Word, s.substr(i, j - i), r});
            i = j;
        }
    }

    auto widthOf = [&](const Token& t) -> float {
        int px = pixelSizeOf(runs[t.run], options.scale);
        if (t.kind == Token::Space) {
            auto sp = cache.get(" ", px);
            // One picture of a single space serves for any number of them, its width multiplied by
            // the count; without a picture a space counts as 0.3 of the pixel size.
            return sp ? static_cast<float>(sp->width() * t.text.size()) : px * 0.3f * t.text.size();
        }
        auto tex = cache.get(t.text, px);
        return tex ? static_cast<float>(tex->width()) : 0;
    };

    // There is one line from the start, so lines.back() is valid for the first token and empty
    // input still goes through as one blank line.
    std::vector<Line> lines(1);
    for (const Token& t : tokens) {
        if (t.kind == Token::Break) {
            lines.emplace_back();
            continue;
        }
        float w = widthOf(t);
        Line& line = lines.back();
        // A word that does not fit starts a new line; the spaces before it go.
        if (t.kind == Token::Word && options.wrap && !line.tokens.empty() && line.width + w > box.width + 0.5f) {
            // In a box 100 wide, a line of 60 plus a space of 5 cannot take a word of 40, as 105
            // exceeds 100.5. The space is removed, leaving 60, so right and centre alignment
            // ignore it. A word wider than the box stays whole on a line of its own.
            while (!line.tokens.empty() && line.tokens.back().kind == Token::Space) {
                line.width -= widthOf(line.tokens.back());
                line.tokens.pop_back();
            }
            lines.emplace_back();
            lines.back().tokens.push_back(t);
            lines.back().width = w;
            continue;
        }
        line.tokens.push_back(t);
        line.width += w;
    }

    // Pieces: neighbouring tokens of one run on one line become one picture.
    struct Piece {
        std::shared_ptr<Texture> texture;
        Color color;
    };
    std::vector<std::vector<Piece>> pieces(lines.size());
    std::vector<float> heights(lines.size(), 0), widths(lines.size(), 0);
    // The first run's size stands in for lines that have no picture to take a height from.
    int basePx = pixelSizeOf(runs.empty() ? TextRun{{}, {}, 1} : runs.front(), options.scale);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        auto& toks = lines[l].tokens;
        // Widths are summed afresh from the joined pictures, because a picture of several words
        // need not be as wide as its words measured apart.
        for (std::size_t i = 0; i < toks.size();) {
            std::size_t j = i;
            std::string text;
            while (j < toks.size() && toks[j].run == toks[i].run) text += toks[j++].text;
            const TextRun& run = runs[toks[i].run];
            if (auto tex = cache.get(text, pixelSizeOf(run, options.scale))) {
                pieces[l].push_back({tex, run.color});
                widths[l] += static_cast<float>(tex->width());
                heights[l] = std::max(heights[l], static_cast<float>(tex->height()));
            }
            i = j;
        }
        // A blank line, such as the one between two breaks, still takes up the height of a space.
        if (heights[l] == 0) {
            auto sp = cache.get(" ", basePx);
            heights[l] = sp ? static_cast<float>(sp->height()) : basePx * 1.2f;
        }
    }

    float total = 0;
    for (float h : heights) total += h;
    total += heights.empty() ? 0 : (heights.size() - 1) * heights.front() * options.lineSpacing;
    int a = static_cast<int>(options.anchor);
    // This relies on the order of TextAnchor's values, three columns to a row: MiddleRight is 5,
    // which gives column 2 and row 1.
    int column = a % 3, row = a / 3;  // row 0 is the top
    // y points up, so the block hangs down from top: a block 40 high centred in a box from 0 to
    // 100 starts at 70 and ends at 30.
    float top = row == 0 ? box.y + box.height : row == 1 ? box.y + (box.height + total) / 2 : box.y + total;

    std::vector<PlacedText> out;
    float y = top;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        float x = column == 0 ? box.x : column == 1 ? box.x + (box.width - widths[l]) / 2 : box.x + box.width - widths[l];
        x = std::round(x);
        // Only the drawn position is rounded to a whole pixel; y keeps its fraction, so rounding
        // errors do not add up from line to line.
        float lineTop = std::round(y);
        for (const Piece& p : pieces[l]) {
            float w = static_cast<float>(p.texture->width()), h = static_cast<float>(p.texture->height());
            // Pieces of one line share a baseline near their bottoms.
            out.push_back({p.texture, {x, lineTop - heights[l], w, h}, p.color});
            x += w;
        }
        y -= heights[l] * (1 + options.lineSpacing);
    }
    return out;
}

}  // namespace engine
