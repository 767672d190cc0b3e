/*
 * Converts the configuration record to and from JSON and turns its play order into level keys. The
 * two readers differ in strictness: a JSON member of the wrong type rejects the whole record,
 * while a bad entry in the order costs only itself. The order's content is not checked when the
 * JSON is read, only when its keys are asked for.
 */
#include "progress/config_level.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/json_text.h"
#include "platform/engine/core/log.h"
#include "progress/whole_number.h"

// The last resort of ParseStageOrder, which parses it with reporting off, so a mistake made here
// would go unlogged.
const char* const kDefaultStageOrder =
    "2, 3, 9, 15, 18, 82, 22, 8, 20, 4, 32, 41, 48, 55, 59, 96, 102, 92, 108, 109, 7, 10, 12, 1, "
    "19, 5, 11, 6, 16, 27, 13, 17, 23, 14, 75, 21, 26, 28, 25, 30, 29, 34, 65, 35, 36, 37, 38, 39, "
    "40, 31, 42, 43, 44, 46, 50, 45, 47, 51, 33, 52, 49, 53, 57, 56, 58, 54, 60, 61, 63, 62, 64, "
    "66, 67, 69, 70, 71, 72, 73, 74, 76, 78, 79, 24, 80, 77, 68, 81, 83, 85, 88, 86, 84, 87, 89, "
    "91, 95, 94, 97, 98, 107, 99, 100, 101, 105, 104, 106, 93, 90, 103";

std::string ConfigLevel::ToJson() const {
    // The ordered variant keeps members in the order they are added, where the plain one sorts
    // them by name.
    nlohmann::ordered_json doc;
    doc["EnableLevelBonus"] = EnableLevelBonus;
    doc["StageOrder"] = StageOrder;
    return doc.dump();
}

std::optional<ConfigLevel> ConfigLevel::FromJson(const std::string& text, const std::string& source,
                                                 std::string& error) {
    auto parsed = engine::parseJsonText(text, source, error);
    if (!parsed) return std::nullopt;
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) {
        error = source + ": must be a JSON object";
        return std::nullopt;
    }
    // Starts out with the defaults, so a member that is not found simply leaves its default in
    // place.
    ConfigLevel out;
    if (auto it = doc.find("EnableLevelBonus"); it != doc.end()) {
        // Nothing is converted: 1 or "true" is refused as well.
        if (!it->is_boolean()) {
            error = source + ": \"EnableLevelBonus\" must be true or false";
            return std::nullopt;
        }
        out.EnableLevelBonus = it->get<bool>();
    }
    if (auto it = doc.find("StageOrder"); it != doc.end()) {
        if (!it->is_string()) {
            error = source + ": \"StageOrder\" must be a text";
            return std::nullopt;
        }
        out.StageOrder = it->get<std::string>();
    }
    return out;
}

namespace {

// "3, x,,7" gives Level3 and Level7 and reports entry 2. Empty pieces count towards the position,
// so the number matches a count of the commas. Repeated numbers are kept.
std::vector<std::string> KeysOf(const std::string& stageOrder, bool report) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    for (int position = 0;; ++position) {
        std::size_t comma = stageOrder.find(',', start);
        std::string piece = stageOrder.substr(
            start, comma == std::string::npos ? std::string::npos : comma - start);
        if (piece.find_first_not_of(" \t\r\n") != std::string::npos) {
            if (auto n = ParseWholeNumber(piece)) {
                keys.push_back("Level" + std::to_string(*n));
            } else if (report) {
                engine::logError("StageOrder: entry " + std::to_string(position + 1) + " \"" +
                                 piece + "\" is not a level number; it is skipped");
            }
        }
        // Tested after the piece is handled, so the last number, which has no comma behind it,
        // still counts.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return keys;
}

}  // namespace

std::vector<std::string> ParseStageOrder(const std::string& stageOrder) {
    auto keys = KeysOf(stageOrder, true);
    if (keys.empty()) {
        engine::logError("StageOrder: no level numbers in \"" + stageOrder +
                         "\"; the default order is used");
        keys = KeysOf(kDefaultStageOrder, false);
    }
    return keys;
}
