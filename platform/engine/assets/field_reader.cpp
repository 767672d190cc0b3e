/*
 * Converts JSON values to numbers, strings, vectors and colours, refusing what does not fit. The
 * free functions check one value each and put the caller's path into the error. ObjectReader
 * builds on them for the members of one object: it notes each key it hands out, and finish()
 * compares those notes with the keys present. A parser therefore calls finish() after its last
 * read, or keys it has yet to read are reported as unknown.
 */
#include "platform/engine/assets/field_reader.h"

#include <algorithm>
#include <cmath>

namespace engine {

using nlohmann::json;

std::string fieldPath(std::string_view parent, std::string_view key) {
    if (parent.empty()) return std::string(key);
    std::string out(parent);
    out += '.';
    out += key;
    return out;
}

std::string fieldPath(std::string_view parent, std::size_t index) {
    return std::string(parent) + "[" + std::to_string(index) + "]";
}

std::string jsonKind(const json& value) {
    switch (value.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "an object";
        case json::value_t::array: return "an array";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return "a number";
        // Reached by the library's binary and discarded kinds.
        default: return "an unsupported value";
    }
}

float readNumber(const json& value, const std::string& path) {
    if (!value.is_number()) throw FieldError(path, "expected a number, found " + jsonKind(value));
    double d = value.get<double>();
    // The check is made on the double, before narrowing. The limit of 1e30 is well below the
    // largest float, about 3.4e38, so the cast cannot overflow. NaN needs its own test because any
    // comparison with it is false.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) throw FieldError(path, "number out of range");
    return static_cast<float>(d);
}

// Judges the value, not its notation: 3.0 is accepted as 3, while 2.5 is refused. Going through
// double also keeps a huge unsigned number from wrapping into a small int before the range check.
int readInt(const json& value, const std::string& path) {
    if (!value.is_number()) throw FieldError(path, "expected a whole number, found " + jsonKind(value));
    double d = value.get<double>();
    if (!std::isfinite(d) || std::floor(d) != d) throw FieldError(path, "expected a whole number");
    // One billion is below 2147483647, so the cast below fits a 32-bit int.
    if (std::fabs(d) > 1e9) throw FieldError(path, "number out of range");
    return static_cast<int>(d);
}

bool readBool(const json& value, const std::string& path) {
    if (!value.is_boolean()) throw FieldError(path, "expected true or false, found " + jsonKind(value));
    return value.get<bool>();
}

std::string readString(const json& value, const std::string& path) {
    if (!value.is_string()) throw FieldError(path, "expected a string, found " + jsonKind(value));
    return value.get<std::string>();
}

Vec2 readVec2(const json& value, const std::string& path) {
    if (!value.is_array() || value.size() != 2)
        throw FieldError(path, "expected [x, y], found " + jsonKind(value));
    // Each element gets its own path, so a bad y is reported at "path[1]".
    return {readNumber(value[0], fieldPath(path, 0)), readNumber(value[1], fieldPath(path, 1))};
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Color readColor(const json& value, const std::string& path) {
    if (value.is_string()) {
        const std::string s = value.get<std::string>();
        // The length is tested first, which makes s[0] and begin() + 1 valid for an empty string
        // as well. The lengths are '#' plus three or four pairs of digits.
        bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                       std::all_of(s.begin() + 1, s.end(), [](char c) { return hexDigit(c) >= 0; });
        if (!shapeOk) throw FieldError(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
        // Joins two digits into a value from 0 to 255 and scales it to 0..1. For "#FF8000",
        // byte(3) reads '8' and '0': 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
        auto byte = [&](std::size_t at) { return (hexDigit(s[at]) * 16 + hexDigit(s[at + 1])) / 255.0f; };
        return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        // Starts at 1 so that a list of three channels comes out opaque.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < value.size(); ++i) {
            std::string at = fieldPath(path, i);
            c[i] = readNumber(value[i], at);
            if (c[i] < 0 || c[i] > 1) throw FieldError(at, "colour channels run from 0 to 1");
        }
        return {c[0], c[1], c[2], c[3]};
    }
    throw FieldError(path, "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], found " + jsonKind(value));
}

// ---------------------------------------------------------------- ObjectReader

ObjectReader::ObjectReader(const json& value, std::string path) : value_(value), path_(std::move(path)) {
    // value_ is a reference, so the JSON must outlive the reader. The message uses path_, since
    // the parameter has already been moved from.
    if (!value_.is_object()) throw FieldError(path_, "expected an object, found " + jsonKind(value_));
}

// Does not mark the key as read: one that is only tested here is still refused by finish().
bool ObjectReader::has(std::string_view key) const { return value_.contains(key); }

const json& ObjectReader::require(std::string_view key) {
    const json* v = optional(key);
    if (!v) throw FieldError(pathOf(key), "missing");
    return *v;
}

// The pointer leads into the JSON value itself. A member holding JSON null counts as present, so
// number("x", 5) on {"x": null} throws instead of giving 5. Reading a key twice adds it twice,
// which does no harm to the search in finish().
const json* ObjectReader::optional(std::string_view key) {
    auto it = value_.find(key);
    if (it == value_.end()) return nullptr;
    read_.emplace_back(key);
    return &*it;
}

float ObjectReader::number(std::string_view key) { return readNumber(require(key), pathOf(key)); }
// The fallback covers only a missing key and is returned unchecked; a present value of the wrong
// kind still throws. The other overloads with a fallback work the same way.
float ObjectReader::number(std::string_view key, float fallback) {
    const json* v = optional(key);
    return v ? readNumber(*v, pathOf(key)) : fallback;
}
int ObjectReader::integer(std::string_view key) { return readInt(require(key), pathOf(key)); }
int ObjectReader::integer(std::string_view key, int fallback) {
    const json* v = optional(key);
    return v ? readInt(*v, pathOf(key)) : fallback;
}
bool ObjectReader::boolean(std::string_view key, bool fallback) {
    const json* v = optional(key);
    return v ? readBool(*v, pathOf(key)) : fallback;
}
std::string ObjectReader::string(std::string_view key) { return readString(require(key), pathOf(key)); }
std::string ObjectReader::string(std::string_view key, const std::string& fallback) {
    const json* v = optional(key);
    return v ? readString(*v, pathOf(key)) : fallback;
}
Vec2 ObjectReader::vec2(std::string_view key, Vec2 fallback) {
    const json* v = optional(key);
    return v ? readVec2(*v, pathOf(key)) : fallback;
}
Color ObjectReader::color(std::string_view key, Color fallback) {
    const json* v = optional(key);
    return v ? readColor(*v, pathOf(key)) : fallback;
}

// Looks at this object's own keys only; a nested object needs a reader and a finish() of its own.
void ObjectReader::finish() const {
    for (auto it = value_.begin(); it != value_.end(); ++it) {
        if (std::find(read_.begin(), read_.end(), it.key()) == read_.end())
            throw FieldError(pathOf(it.key()), "unknown field");
    }
}

}  // namespace engine
