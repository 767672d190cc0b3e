#pragma once
// The rich-text tags that game texts and log lines carry: <color=red>…</color>,
// <color=#FF0000>…</color> (also #RRGGBBAA, #RGB, quoted values), <size=30>…,
// <b>…</b> and <i>…</i>. A tag left open runs to the end; a tag that is not one
// of these, is malformed, or closes nothing stays in the text as written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"

namespace engine {

struct TextRun {
    std::string text;
    Color color;
    // Font size in the text's units.
    float size = 0;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextRun&) const = default;
};

// Splits `text` into runs of one style; neighbouring runs always differ in style.
std::vector<TextRun> parseRichText(std::string_view text, Color baseColor, float baseSize);
// The text as shown, tags removed.
std::string stripRichText(std::string_view text);
// A log line's text for the console (fits engine::setConsoleFormat): on a
// terminal the colours, bold and italic as ANSI escapes, in the nearest of the
// sixteen colours every terminal has (sizes are dropped); elsewhere, and on a
// terminal when NO_COLOR is set or TERM is "dumb", the plain text.
std::string consoleRichText(const std::string& text, bool terminal);
// "red", "#F00", "#FF0000", "#FF000080" (case-insensitive); nothing when unknown.
std::optional<Color> parseRichTextColor(std::string_view value);

}  // namespace engine
