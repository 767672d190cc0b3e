#pragma once
// The one parse for JSON that comes from outside the program: asset files,
// scripts, settings, stored preferences and downloads. Errors carry the line
// and column, and texts nested too deep are refused before they are parsed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Deepest nesting of arrays and objects an outside text may have. Printing,
// copying and comparing a JSON value recurse once per level, so a deeper text
// could run any thread out of stack; nothing we author comes near it.
inline constexpr int kMaxJsonDepth = 1000;

// Where and why a text was refused.
struct JsonTextError {
    std::size_t line = 0;    // from 1
    std::size_t column = 0;  // from 1, in bytes
    std::string what;        // "syntax error while parsing value - …", "arrays and objects nested more than 1000 deep"

    // "at line L, column C: <what>"
    std::string text() const;
};

// Parses `text` as one JSON document. The text is first scanned for arrays
// and objects nested deeper than kMaxJsonDepth, which are refused at the
// bracket that goes one level too deep. `allowComments` admits // and /* */.
std::optional<nlohmann::json> parseJsonText(std::string_view text, JsonTextError& error,
                                            bool allowComments = false);

// The same, with `error` = source + ": not valid JSON at line L, column C: <what>".
std::optional<nlohmann::json> parseJsonText(std::string_view text, const std::string& source,
                                            std::string& error, bool allowComments = false);

}  // namespace engine
