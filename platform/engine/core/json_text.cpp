#include "platform/engine/core/json_text.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// Line and column of the byte at `offset` (clamped to the text).
void locate(std::string_view text, std::size_t offset, JsonTextError& error) {
    offset = std::min(offset, text.size());
    error.line = 1;
    error.column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++error.line;
            error.column = 1;
        } else {
            ++error.column;
        }
    }
}

// The offset of the first bracket that opens level kMaxJsonDepth + 1, or
// npos. Brackets in strings and comments do not count; a text that is not
// JSON may be miscounted, but the parser refuses it anyway.
std::size_t tooDeepAt(std::string_view text, bool allowComments) {
    int depth = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '"') {
            // To the closing quote: the next quote not escaped by an odd run of backslashes.
            for (;;) {
                const void* q = std::memchr(text.data() + i + 1, '"', n - i - 1);
                if (!q) return std::string_view::npos;
                i = static_cast<std::size_t>(static_cast<const char*>(q) - text.data());
                std::size_t slashes = 0;
                while (text[i - 1 - slashes] == '\\') ++slashes;
                if (slashes % 2 == 0) break;
            }
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        } else if (c == '/' && allowComments && i + 1 < n) {
            if (text[i + 1] == '/') {
                while (i < n && text[i] != '\n') ++i;
            } else if (text[i + 1] == '*') {
                auto end = text.find("*/", i + 2);
                i = end == std::string_view::npos ? n : end + 1;
            }
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::string JsonTextError::text() const {
    return "at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

std::optional<nlohmann::json> parseJsonText(std::string_view text, JsonTextError& error,
                                            bool allowComments) {
    if (auto at = tooDeepAt(text, allowComments); at != std::string_view::npos) {
        locate(text, at, error);
        error.what = "arrays and objects nested more than " + std::to_string(kMaxJsonDepth) + " deep";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text.begin(), text.end(), nullptr, true, allowComments);
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte counts from 1 and points at the byte the parser stopped on.
        locate(text, e.byte == 0 ? 0 : e.byte - 1, error);
        error.what = e.what();
        // nlohmann's text reads "[json.exception…] parse error at …: <what>"; keep <what>.
        if (auto colon = error.what.find(": "); colon != std::string::npos)
            error.what.erase(0, colon + 2);
    } catch (const nlohmann::json::exception& e) {
        locate(text, 0, error);
        error.what = e.what();
    }
    return std::nullopt;
}

std::optional<nlohmann::json> parseJsonText(std::string_view text, const std::string& source,
                                            std::string& error, bool allowComments) {
    JsonTextError why;
    auto parsed = parseJsonText(text, why, allowComments);
    if (!parsed) error = source + ": not valid JSON " + why.text();
    return parsed;
}

}  // namespace engine
