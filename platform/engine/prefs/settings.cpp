/*
 * Keeps a table of named JSON values, each with a declared default, a description and a mark for
 * whether it was set. Keys must be declared first, because a value for an undeclared key is
 * refused. File loading and single sets both end in one checking step, which accepts or refuses
 * its whole object at once. The typed getters read the same table and turn a value of another type
 * into an empty result.
 */
#include "platform/engine/prefs/settings.h"

#include <cassert>
#include <optional>
#include <sstream>

#include "platform/engine/core/json_text.h"
#include "platform/engine/core/read_file.h"

namespace engine {
namespace {

const char* typeName(const nlohmann::json& v) {
    if (v.is_boolean()) return "bool";
    if (v.is_number()) return "number";
    if (v.is_string()) return "string";
    if (v.is_array()) return "array";
    if (v.is_object()) return "object";
    return "null";
}

// JSON keeps integers and floats as separate types, so comparing type() alone would refuse 3 for a
// setting whose default is 0.5. Any two numbers match; everything else must match exactly.
bool sameKind(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) return true;
    return a.type() == b.type();
}

}  // namespace

Settings& Settings::global() {
    static Settings settings;
    return settings;
}

void Settings::declare(const std::string& key, nlohmann::json defaultValue, std::string description) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        assert(sameKind(it->second.defaultValue, defaultValue) && "setting declared twice with two types");
        // The first declaration wins: its default and description stay, and so does a value
        // already loaded.
        return;
    }
    entries_[key] = Entry{defaultValue, defaultValue, std::move(description)};
}

bool Settings::loadFile(const std::filesystem::path& file, std::string& error) {
    std::string failed;
    std::optional<std::string> text = readWholeFile(file, failed);
    if (!text) {
        error = failed.empty() ? file.string() + ": cannot open the settings file" : failed;
        return false;
    }
    auto parsed = parseJsonText(*text, file.string(), error);
    if (!parsed) return false;
    return apply(*parsed, file.string(), error);
}

bool Settings::apply(const nlohmann::json& object, const std::string& source, std::string& error) {
    if (!object.is_object()) {
        error = source + ": expected a JSON object of settings";
        return false;
    }
    // Check everything first, so that a bad file changes nothing.
    for (auto& [key, value] : object.items()) {
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            error = source + ": " + key + ": unknown setting";
            return false;
        }
        if (!sameKind(it->second.defaultValue, value)) {
            error = source + ": " + key + ": expected " + typeName(it->second.defaultValue) + ", got " +
                    typeName(value);
            return false;
        }
    }
    for (auto& [key, value] : object.items()) {
        // The first loop found every key, so operator[] here creates no entries.
        entries_[key].value = value;
        entries_[key].isSet = true;
    }
    return true;
}

bool Settings::set(const std::string& key, const nlohmann::json& value, std::string& error) {
    nlohmann::json one = nlohmann::json::object();
    one[key] = value;
    return apply(one, "setting", error);
}

bool Settings::isSet(const std::string& key) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.isSet;
}

// With asserts compiled out, an undeclared key yields a shared null, which the typed getters turn
// into an empty string, 0 or false. The reference points into the table, so a later set shows
// through it.
const nlohmann::json& Settings::get(const std::string& key) const {
    auto it = entries_.find(key);
    assert(it != entries_.end() && "setting read before it was declared");
    static const nlohmann::json null;
    return it == entries_.end() ? null : it->second.value;
}

std::string Settings::getString(const std::string& key) const {
    const auto& v = get(key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

double Settings::getNumber(const std::string& key) const {
    const auto& v = get(key);
    return v.is_number() ? v.get<double>() : 0.0;
}

bool Settings::getBool(const std::string& key) const {
    const auto& v = get(key);
    return v.is_boolean() && v.get<bool>();
}

std::string Settings::describe() const {
    std::ostringstream out;
    for (auto& [key, e] : entries_) {
        // A number setting called volume would print as volume (number, default 0.5), with its
        // description on the next line; the map keeps the keys sorted.
        out << "  " << key << " (" << typeName(e.defaultValue) << ", default " << e.defaultValue.dump()
            << ")\n      " << e.description << "\n";
    }
    return out.str();
}

void Settings::resetToDefaults() {
    for (auto& [key, e] : entries_) {
        e.value = e.defaultValue;
        e.isSet = false;
    }
}

}  // namespace engine
