#include "progress/level_bonus_save.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/core/json_text.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

bool readInt(const json& object, const char* name, int& out) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return false;
    if (it->is_number_unsigned()) {
        if (it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    } else {
        auto v = it->get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    }
    out = static_cast<int>(it->get<std::int64_t>());
    return true;
}

bool readBool(const json& object, const char* name, bool& out) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

}  // namespace

LevelBonusSaveInfo* LevelBonusSave::GetLevelBonusSaveInfo(int level) {
    for (auto& info : levelBonusSaveInfos)
        if (info.level == level) return &info;
    return nullptr;
}

const LevelBonusSaveInfo* LevelBonusSave::GetLevelBonusSaveInfo(int level) const {
    return const_cast<LevelBonusSave*>(this)->GetLevelBonusSaveInfo(level);
}

std::string LevelBonusSave::ToJson() const {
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

std::optional<LevelBonusSave> LevelBonusSave::FromJson(const std::string& text, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<LevelBonusSave> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    engine::JsonTextError bad;
    auto parsed = engine::parseJsonText(text, bad);
    if (!parsed) return fail("not valid JSON " + bad.text());
    const json& root = *parsed;
    if (!root.is_object()) return fail("the top level is not an object");
    auto infos = root.find("levelBonusSaveInfos");
    if (infos == root.end() || !infos->is_array()) return fail("\"levelBonusSaveInfos\" is missing or not an array");

    LevelBonusSave save;
    for (std::size_t i = 0; i < infos->size(); ++i) {
        const json& entry = (*infos)[i];
        const std::string where = "\"levelBonusSaveInfos\"[" + std::to_string(i) + "]";
        if (!entry.is_object()) return fail(where + " is not an object");
        LevelBonusSaveInfo info;
        if (!readInt(entry, "level", info.level)) return fail(where + ".\"level\" is missing or not an int");
        if (!readInt(entry, "layerAmount", info.layerAmount))
            return fail(where + ".\"layerAmount\" is missing or not an int");
        if (!readBool(entry, "isUnlock", info.isUnlock)) return fail(where + ".\"isUnlock\" is missing or not a bool");
        if (!readBool(entry, "isComplete", info.isComplete))
            return fail(where + ".\"isComplete\" is missing or not a bool");
        if (!readInt(entry, "eraserAmount", info.eraserAmount))
            return fail(where + ".\"eraserAmount\" is missing or not an int");
        save.levelBonusSaveInfos.push_back(info);
    }
    return save;
}
