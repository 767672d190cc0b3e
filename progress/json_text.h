#pragma once
// Reading a JSON text the game was given (a stored copy, a download, a table).

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The parsed document, or nullopt with `error` = source + ": not valid JSON: " + why.
std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& source,
                                            std::string& error);
