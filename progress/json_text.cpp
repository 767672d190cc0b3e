/*
 * Turns the JSON library's parse exception into an empty result plus a message; on success `error`
 * is left untouched.
 */
#include "progress/json_text.h"

std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& source,
                                            std::string& error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = source + ": not valid JSON: " + e.what();
        return std::nullopt;
    }
}
