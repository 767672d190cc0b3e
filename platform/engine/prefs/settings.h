#pragma once
// Build and run settings (service addresses, ad switches, loading times, font
// paths …). Each module declares the keys it reads, with a default and a
// one-line description; a settings file may set only declared keys, each with
// a value of the declared type. Unknown keys and wrong types are errors that
// name the file and the key.

#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Settings {
public:
    // The settings of this run.
    static Settings& global();

    // Declares a key (idempotent for the same type). Declare before loading.
    void declare(const std::string& key, nlohmann::json defaultValue, std::string description);

    // Reads a JSON object from `file` and applies it. On error returns false,
    // fills `error` (naming the file; a folder or a FIFO there is refused as
    // such, without waiting on it) and changes nothing.
    bool loadFile(const std::filesystem::path& file, std::string& error);
    // Same for an already parsed object; `source` names it in errors.
    bool apply(const nlohmann::json& object, const std::string& source, std::string& error);

    // Sets one declared key; false (with `error`) for an unknown key or wrong type.
    bool set(const std::string& key, const nlohmann::json& value, std::string& error);

    bool has(const std::string& key) const { return entries_.count(key) > 0; }
    // Declared and given a value by a settings file (or set()) in this run, so
    // that a setting may stand back for a value authored elsewhere when left out.
    bool isSet(const std::string& key) const;
    std::string getString(const std::string& key) const;
    double getNumber(const std::string& key) const;
    bool getBool(const std::string& key) const;
    const nlohmann::json& get(const std::string& key) const;

    // Every declared key with its value and description, for --help-settings.
    std::string describe() const;
    // Back to the declared defaults (tests).
    void resetToDefaults();

private:
    struct Entry {
        nlohmann::json defaultValue;
        nlohmann::json value;
        std::string description;
        bool isSet = false;
    };
    std::map<std::string, Entry> entries_;
};

}  // namespace engine
