/*
 * Converts the bonus-level save record to and from its stored JSON text. Reading is lenient so
 * that one damaged member does not cost the player the rest: FromJson gives up only when the text
 * is not JSON or has no list of entries. Otherwise it makes an EntryReader for each object in the
 * list, which fills the fields one by one and adds a warning wherever a default stays. ToJson
 * writes the same member names that FromJson looks up, so the two must change together.
 */
#include "progress/level_bonus_save.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/core/json_text.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Reads one member of an entry into `out`, leaving the default there when the
// member is missing or of another kind; each such case adds a warning.
class EntryReader {
  public:
    // Keeps references to the entry and the warning list, so both must outlive the reader;
    // FromJson makes a new one for each entry.
    EntryReader(const json& entry, std::string where, std::vector<std::string>& warnings)
        : entry_(entry), where_(std::move(where)), warnings_(warnings) {}

    // `out` must hold the default on entry: the warnings quote it, and it is overwritten only by a
    // value that fits an int.
    void readInt(const char* name, int& out) {
        auto it = entry_.find(name);
        if (it == entry_.end()) return warn(name, "is missing; " + std::to_string(out) + " is used");
        if (it->is_number_integer()) {
            // Unsigned values are compared as unsigned. Read as a signed 64-bit number,
            // 18446744073709551615 would turn into -1 and pass both limits.
            bool fits = it->is_number_unsigned()
                            ? it->get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<int>::max()}
                            : it->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                  it->get<std::int64_t>() <= std::numeric_limits<int>::max();
            if (fits) {
                out = static_cast<int>(it->get<std::int64_t>());
                return;
            }
        } else if (it->is_number_float()) {
            // A whole number written with a fraction part of zero, as some
            // writers print every number (2.0, 2e0).
            double v = it->get<double>();
            // The range is tested before the cast because converting a double outside int's range
            // is undefined. 2.0 is taken as 2; 2.5 fails the trunc test and 3e9 the upper limit,
            // so both end at the warning below.
            if (std::isfinite(v) && v == std::trunc(v) && v >= std::numeric_limits<int>::min() &&
                v <= std::numeric_limits<int>::max()) {
                out = static_cast<int>(v);
                return warn(name, "is written as a fraction (" + std::to_string(out) +
                                      ".0); read as " + std::to_string(out));
            }
        }
        // Whole numbers too large or too small for an int arrive here too, as do strings and null.
        warn(name, "is not a whole number; " + std::to_string(out) + " is used");
    }

    void readBool(const char* name, bool& out) {
        const char* kept = out ? "true" : "false";
        auto it = entry_.find(name);
        if (it == entry_.end()) return warn(name, std::string("is missing; ") + kept + " is used");
        // Only JSON true and false count; a stored 1 or 0 keeps the default.
        if (!it->is_boolean()) return warn(name, std::string("is not true or false; ") + kept + " is used");
        out = it->get<bool>();
    }

  private:
    void warn(const char* name, const std::string& what) {
        warnings_.push_back(where_ + ".\"" + name + "\" " + what);
    }

    const json& entry_;
    std::string where_;
    std::vector<std::string>& warnings_;
};

}  // namespace

LevelBonusSaveInfo* LevelBonusSave::GetLevelBonusSaveInfo(int level) {
    for (auto& info : levelBonusSaveInfos)
        if (info.level == level) return &info;
    return nullptr;
}

const LevelBonusSaveInfo* LevelBonusSave::GetLevelBonusSaveInfo(int level) const {
    // The cast lets both overloads share one search. The non-const overload must therefore not
    // modify the record, since it also runs on const ones.
    return const_cast<LevelBonusSave*>(this)->GetLevelBonusSaveInfo(level);
}

std::string LevelBonusSave::ToJson() const {
    // ordered_json keeps members in insertion order; the plain json type would sort them by name.
    ordered_json infos = ordered_json::array();
    for (const auto& info : levelBonusSaveInfos) {
        ordered_json entry;
        entry["level"] = info.level;
        entry["layerAmount"] = info.layerAmount;
        entry["isUnlock"] = info.isUnlock;
        entry["isComplete"] = info.isComplete;
        entry["eraserAmount"] = info.eraserAmount;
        infos.push_back(std::move(entry));
    }
    ordered_json root;
    root["levelBonusSaveInfos"] = std::move(infos);
    return root.dump();
}

std::optional<LevelBonusSave> LevelBonusSave::FromJson(const std::string& text, std::string* error,
                                                      std::vector<std::string>* warnings) {
    auto fail = [error](std::string why) -> std::optional<LevelBonusSave> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    engine::JsonTextError bad;
    auto parsed = engine::parseJsonText(text, bad);
    if (!parsed) return fail("not valid JSON " + bad.text());
    const json& root = *parsed;
    // Without the list there is no progress in the text to keep.
    if (!root.is_object()) return fail("the top level is not an object");
    auto infos = root.find("levelBonusSaveInfos");
    if (infos == root.end() || !infos->is_array()) return fail("\"levelBonusSaveInfos\" is missing or not an array");

    std::vector<std::string> ignored;
    // Without a caller's list the notes go to a local one that is dropped, which spares the loop
    // null checks. A caller's list is appended to, not cleared.
    std::vector<std::string>& notes = warnings ? *warnings : ignored;
    LevelBonusSave save;
    for (std::size_t i = 0; i < infos->size(); ++i) {
        const json& entry = (*infos)[i];
        const std::string where = "\"levelBonusSaveInfos\"[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            notes.push_back(where + " is not an object; it is left out");
            continue;
        }
        // An entry holding only "level": 3 comes out as level 3, locked, not complete, with 0
        // layers and 0 erasers, and adds four warnings.
        LevelBonusSaveInfo info;
        EntryReader read(entry, where, notes);
        read.readInt("level", info.level);
        read.readInt("layerAmount", info.layerAmount);
        read.readBool("isUnlock", info.isUnlock);
        read.readBool("isComplete", info.isComplete);
        read.readInt("eraserAmount", info.eraserAmount);
        save.levelBonusSaveInfos.push_back(info);
    }
    return save;
}
