/*
 * Turns tagged text into runs of one style in a single scan from left to right, and builds the
 * plain and console forms from those runs. Open colours and sizes sit on stacks, bold and italic
 * in counters, so tags of different kinds may close in any order. A tag that cannot be applied
 * leaves that state alone and its '<' goes out as text. The console form parses with an impossible
 * base colour to tell tinted runs from the rest, and writes escapes only where the style changes.
 */
#include "platform/engine/render/rich_text.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <utility>

namespace engine {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for a negative char, which a byte of UTF-8 text can
    // be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Takes off one pair of matching quotes; a lone quote or a mismatched pair stays, and the value
// then fails as a colour or size.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

std::optional<Color> parseRichTextColor(std::string_view value) {
    value = unquote(value);
    if (value.empty()) return std::nullopt;
    if (value.front() == '#') {
        std::string_view hex = value.substr(1);
        std::array<int, 8> d{};
        // Has to come before the loop, which would otherwise write past the eight slots of d.
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
        for (std::size_t i = 0; i < hex.size(); ++i)
            if ((d[i] = hexDigit(hex[i])) < 0) return std::nullopt;
        // In the short forms the 17 repeats the digit: F gives 255, 8 gives 136. In the long ones
        // 80 gives 128, about 0.502.
        auto channel = [&](int i) {
            if (hex.size() <= 4) return (d[static_cast<std::size_t>(i)] * 17) / 255.0f;
            return (d[static_cast<std::size_t>(2 * i)] * 16 + d[static_cast<std::size_t>(2 * i + 1)]) / 255.0f;
        };
        bool alpha = hex.size() == 4 || hex.size() == 8;
        return Color{channel(0), channel(1), channel(2), alpha ? channel(3) : 1.0f};
    }
    // The colour names rich text knows, as HTML defines them.
    static const std::pair<const char*, std::uint32_t> kNames[] = {
        {"aqua", 0x00ffff},      {"black", 0x000000},   {"blue", 0x0000ff},   {"brown", 0xa52a2a},
        {"cyan", 0x00ffff},      {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},
        {"grey", 0x808080},      {"gray", 0x808080},    {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
        {"magenta", 0xff00ff},   {"maroon", 0x800000},  {"navy", 0x000080},   {"olive", 0x808000},
        {"orange", 0xffa500},    {"purple", 0x800080},  {"red", 0xff0000},    {"silver", 0xc0c0c0},
        {"teal", 0x008080},      {"white", 0xffffff},   {"yellow", 0xffff00},
    };
    std::string name = lower(value);
    for (auto& [n, rgb] : kNames)
        if (name == n)
            return Color{((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, 1};
    return std::nullopt;
}

std::vector<TextRun> parseRichText(std::string_view text, Color baseColor, float baseSize) {
    std::vector<TextRun> runs;
    // The last entry is the colour or size in force, so closing a tag brings back the enclosing
    // one; an empty stack means the base.
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0, italic = 0;
    auto current = [&]() {
        return TextRun{{}, colors.empty() ? baseColor : colors.back(), sizes.empty() ? baseSize : sizes.back(),
                       bold > 0, italic > 0};
    };
    // Extends the last run when the style has not changed, so an empty pair of bold tags leaves
    // the text around it in one run.
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        TextRun style = current();
        if (!runs.empty()) {
            TextRun& last = runs.back();
            if (last.color == style.color && last.size == style.size && last.bold == style.bold &&
                last.italic == style.italic) {
                last.text.append(piece);
                return;
            }
        }
        style.text = std::string(piece);
        runs.push_back(std::move(style));
    };
    // Applies the tag between '<' and '>'; false when it is not a tag we know.
    auto applyTag = [&](std::string_view tag) {
        bool closing = !tag.empty() && tag.front() == '/';
        if (closing) tag.remove_prefix(1);
        std::string_view name = tag, value;
        if (auto eq = tag.find('='); eq != std::string_view::npos) {
            name = tag.substr(0, eq);
            value = tag.substr(eq + 1);
        }
        std::string n = lower(name);
        if (closing) {
            if (!value.empty()) return false;
            // Refusing on an empty stack is what keeps a stray closing tag in the text.
            auto pop = [](auto& stack) {
                if (stack.empty()) return false;
                stack.pop_back();
                return true;
            };
            if (n == "color") return pop(colors);
            if (n == "size") return pop(sizes);
            // A count rather than a flag: with two bold tags open, the first close leaves the text
            // bold.
            if (n == "b") return bold > 0 ? (--bold, true) : false;
            if (n == "i") return italic > 0 ? (--italic, true) : false;
            return false;
        }
        if (n == "color") {
            auto c = parseRichTextColor(value);
            if (!c) return false;
            colors.push_back(*c);
            return true;
        }
        if (n == "size") {
            std::string_view v = unquote(value);
            float size = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
            // The whole value must be a number, so 30px is refused; the negated comparison turns
            // away NaN along with zero and negative sizes.
            if (ec != std::errc() || end != v.data() + v.size() || !(size > 0)) return false;
            sizes.push_back(size);
            return true;
        }
        if (value.empty() && n == "b") return ++bold, true;
        if (value.empty() && n == "i") return ++italic, true;
        return false;
    };

    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            append(text.substr(i));
            break;
        }
        append(text.substr(i, open - i));
        std::size_t close = text.find('>', open + 1);
        // Another '<' ahead of the '>' means this one opens no tag: it becomes text, and a real
        // tag right after it is still found.
        std::size_t nextOpen = text.find('<', open + 1);
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close) ||
            !applyTag(text.substr(open + 1, close - open - 1))) {
            append(text.substr(open, 1));  // a plain '<'
            // Steps over one character only, so the rest of a refused tag is scanned again and
            // joins the same run.
            i = open + 1;
            continue;
        }
        i = close + 1;
    }
    return runs;
}

std::string stripRichText(std::string_view text) {
    std::string out;
    // The colour and size passed here do not matter, as only the text of the runs is read.
    for (const TextRun& r : parseRichText(text, Color::white(), 1)) out += r.text;
    return out;
}

namespace {

// The SGR code of the nearest of the sixteen colours every terminal has (as
// xterm shows them).
int ansiColourCode(Color c) {
    static constexpr std::array<std::array<int, 3>, 16> kPalette = {{
        {0, 0, 0}, {205, 0, 0}, {0, 205, 0}, {205, 205, 0},
        {0, 0, 238}, {205, 0, 205}, {0, 205, 205}, {229, 229, 229},
        {127, 127, 127}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
        {92, 92, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    }};
    const int rgb[3] = {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                        static_cast<int>(c.b * 255 + 0.5f)};
    int best = 0;
    // Negative until the first colour is measured; from then on the strict comparison keeps the
    // lower index on a tie.
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        long d = 0;
        for (int k = 0; k < 3; ++k) {
            long diff = rgb[k] - kPalette[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
            d += diff * diff;
        }
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // Indices 0 to 7 map to 30 to 37, the rest to 90 to 97: pure red matches index 9 and gives 91.
    return best < 8 ? 30 + best : 90 + best - 8;
}

bool terminalWantsColour() {
    const char* noColor = std::getenv("NO_COLOR");
    // A NO_COLOR that is set but empty does not count.
    if (noColor && *noColor) return false;
    const char* term = std::getenv("TERM");
    return !(term && std::string_view(term) == "dumb");
}

}  // namespace

std::string consoleRichText(const std::string& text, bool terminal) {
    if (!terminal || !terminalWantsColour()) return stripRichText(text);
    // No colour of a tag is negative: runs in this one have none.
    const Color untinted{-1, -1, -1, -1};
    std::string out;
    std::string current;  // the escape in force, empty for none
    for (const TextRun& run : parseRichText(text, untinted, 1)) {
        std::string codes;
        if (run.bold) codes += "1;";
        if (run.italic) codes += "3;";
        // Exact comparison works because untagged runs carry the base colour unchanged.
        if (!(run.color == untinted)) codes += std::to_string(ansiColourCode(run.color)) + ";";
        // Drops the last semicolon: bold pure red collects "1;91;" and is sent as "1;91".
        if (!codes.empty()) codes = "\x1b[" + codes.substr(0, codes.size() - 1) + "m";
        if (codes != current) {
            // Codes add up on a terminal, so without the reset a change from bold to italic would
            // show both.
            if (!current.empty()) out += "\x1b[0m";
            out += codes;
            current = codes;
        }
        out += run.text;
    }
    // Keeps the last style from spilling into what the terminal prints next.
    if (!current.empty()) out += "\x1b[0m";
    return out;
}

}  // namespace engine
