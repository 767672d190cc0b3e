/*
 * Turns a JSON table of level texts into rows and finds the row of a level object by its number.
 * There are two ways in: Init reads the text held in textAsset, CacheData downloads one, and both
 * pass it through ReadTable. The result is built in a local list and replaces levelData only when
 * the table as a whole could be read, so after a failed load GetDataLevel still searches the
 * earlier rows. Refused cells and rows are logged without stopping the load.
 */
#include "progress/localize_manager.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/application.h"
#include "platform/engine/core/json_text.h"
#include "platform/engine/core/log.h"
#include "platform/services/service_settings.h"
#include "platform/services/web_request.h"
#include "progress/whole_number.h"

namespace {

// Replaces every occurrence of `what` in one left-to-right pass.
std::string RemoveAll(std::string text, const std::string& what) {
    // `what` must not be empty, since an empty match would never move `start` on. Text joined by a
    // removal is not searched again: taking "ab" out of "aabb" leaves "ab".
    std::string out;
    std::size_t start = 0;
    for (;;) {
        auto at = text.find(what, start);
        if (at == std::string::npos) break;
        out.append(text, start, at - start);
        start = at + what.size();
    }
    out.append(text, start, std::string::npos);
    return out;
}

}  // namespace

std::optional<std::vector<LocalizeManager::LevelData>> LocalizeManager::ReadTable(
    const std::string& text, const std::string& source, std::string& error,
    std::vector<std::string>& refused) {
    auto parsed = engine::parseJsonText(text, source, error);
    if (!parsed) return std::nullopt;
    const nlohmann::json& doc = *parsed;
    if (!doc.is_array()) {
        error = source + ": must be a JSON array with one object per level";
        return std::nullopt;
    }
    std::vector<LevelData> rows;
    rows.reserve(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto& row = doc[i];
        std::string where = source + ": row " + std::to_string(i + 1);
        LevelData data;
        if (!row.is_object()) {
            // Kept as a row that no level finds, so rows keep their file positions.
            refused.push_back(where + ": must be an object; the row is left empty");
            rows.push_back(std::move(data));
            continue;
        }
        // The targets point into this row's `data`, so they must be filled before it is moved into
        // `rows`.
        const std::pair<const char*, std::string*> members[] = {
            {"Level", &data.level},
            {"English version", &data.title},
            {"Hint (English version)", &data.hint},
            {"Text Win (English)", &data.textWin},
        };
        for (const auto& [name, target] : members) {
            auto it = row.find(name);
            if (it == row.end() || it->is_null()) continue;
            // A number is kept as its JSON text: 37 becomes "37", the form GetDataLevel compares
            // with, while a cell of 37.0 or "037" would match no level.
            if (it->is_string()) {
                *target = it->get<std::string>();
            } else if (it->is_number()) {
                *target = it->dump();
            } else {
                refused.push_back(where + ": \"" + name +
                                  "\" must be a text or a number; the cell is left empty");
            }
        }
        rows.push_back(std::move(data));
    }
    return rows;
}

void LocalizeManager::Init() {
    engine::log("Current: " + engine::application().systemLanguage());
    LoadData(textAsset);
}

bool LocalizeManager::LoadData(const std::string& text) {
    std::string error;
    std::vector<std::string> refused;
    auto rows = ReadTable(text, textAssetName, error, refused);
    if (!rows) {
        engine::logError(error);
        return false;
    }
    for (const auto& cell : refused) engine::logError(cell);
    levelData = std::move(*rows);
    return true;
}

// "Level 37(Clone)" is cut down to " 37", parsed to 37 and written back as the key "37". Going
// through an int drops blanks and leading zeros, so "Level037" finds the same row. When two rows
// share a number the first wins, and `data` is untouched when the result is false.
bool LocalizeManager::GetDataLevel(const std::string& levelName, LevelData& data) const {
    std::string rest = RemoveAll(RemoveAll(levelName, "(Clone)"), "Level");
    auto number = ParseWholeNumber(rest);
    if (!number) return false;
    std::string key = std::to_string(*number);
    for (const auto& row : levelData) {
        if (row.level == key) {
            data = row;
            return true;
        }
    }
    return false;
}

void LocalizeManager::CacheData() {
    auto* web = engine().service<services::WebRequests>();
    if (!web) {
        engine::logError("LocalizeManager: no web requests service; nothing downloaded");
        return;
    }
    std::string url = cacheDataUrl;
    if (url.empty())
        if (const auto* settings = engine().service<services::ServiceSettings>()) url = settings->levelTextsUrl;
    if (url.empty()) {
        engine::logError("LocalizeManager: no address for the level texts (set \"levelTextsUrl\"); nothing downloaded");
        return;
    }
    // The answer can arrive after this component is gone, so the callback holds a Ref and tests it
    // rather than capturing `this`.
    engine::Ref<LocalizeManager> self(this);
    web->get(url, [self](const services::WebRequest& request) {
        auto* manager = self.get();
        if (!manager) return;
        if (!request.succeeded()) {
            engine::logError("LocalizeManager: " + request.error());
            return;
        }
        std::string text = request.text();
        engine::log(text);
        std::string error;
        std::vector<std::string> refused;
        auto rows = ReadTable(text, request.url(), error, refused);
        if (!rows) {
            engine::logError(error);
            return;
        }
        for (const auto& cell : refused) engine::logError(cell);
        manager->levelData = std::move(*rows);
    });
}
