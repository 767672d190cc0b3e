#pragma once
// Strict reading of JSON data files (sprite descriptions, skeletons): every
// value is checked for its type and range, unknown keys are refused, and a
// failure names the field by its path ("slots[2].sprite.fill"). Failures are
// thrown as FieldError inside a parser and turned into an error text at its
// public entry point; they never leave it.

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"

namespace engine {

class FieldError : public std::runtime_error {
public:
    FieldError(std::string path, const std::string& message)
        : std::runtime_error(path.empty() ? message : path + ": " + message), path_(std::move(path)) {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// "a.b" / "a[3]" path building; an empty parent gives the bare child.
std::string fieldPath(std::string_view parent, std::string_view key);
std::string fieldPath(std::string_view parent, std::size_t index);

// A short description of a JSON value's type for messages ("a string", "an array").
std::string jsonKind(const nlohmann::json& value);

// Values; each throws FieldError naming `path` when the value does not fit.
float readNumber(const nlohmann::json& value, const std::string& path);
int readInt(const nlohmann::json& value, const std::string& path);
bool readBool(const nlohmann::json& value, const std::string& path);
std::string readString(const nlohmann::json& value, const std::string& path);
// [x, y]
Vec2 readVec2(const nlohmann::json& value, const std::string& path);
// "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] with channels 0..1.
Color readColor(const nlohmann::json& value, const std::string& path);

// One JSON object read key by key; finish() refuses the keys nobody asked for.
class ObjectReader {
public:
    ObjectReader(const nlohmann::json& value, std::string path);

    const std::string& path() const { return path_; }
    std::string pathOf(std::string_view key) const { return fieldPath(path_, key); }
    bool has(std::string_view key) const;
    // The value under `key` (marked as read); throws when it is missing.
    const nlohmann::json& require(std::string_view key);
    // The value under `key` (marked as read), or null when it is missing.
    const nlohmann::json* optional(std::string_view key);

    float number(std::string_view key);
    float number(std::string_view key, float fallback);
    int integer(std::string_view key);
    int integer(std::string_view key, int fallback);
    bool boolean(std::string_view key, bool fallback);
    std::string string(std::string_view key);
    std::string string(std::string_view key, const std::string& fallback);
    Vec2 vec2(std::string_view key, Vec2 fallback);
    Color color(std::string_view key, Color fallback);

    // Throws on the first key that was not read.
    void finish() const;

private:
    const nlohmann::json& value_;
    std::string path_;
    std::vector<std::string> read_;
};

}  // namespace engine
