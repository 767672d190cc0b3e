/*
 * Reads the bonus-level list strictly and connects it to the asset system. The registered loader
 * passes a file's bytes to Read, which checks the structure and stops at the first fault. The
 * loader then looks for the resource file behind each entry, and only a list that passes both
 * stages becomes an asset. Read reports a fault through `error`; the loader rethrows that text as
 * an AssetError. Lookup by level is a plain scan of the finished list.
 */
#include "progress/level_bonus_database.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/core/json_text.h"

const LevelBonusData* LevelBonusDatabase::GetLevelBonusData(int level) const {
    for (const auto& data : levelBonusDatas)
        if (data.level == level) return &data;
    return nullptr;
}

std::optional<LevelBonusDatabase> LevelBonusDatabase::Read(const std::string& text, const std::string& file,
                                                          std::string& error) {
    // An empty `field` stands for the document as a whole and drops the second colon: "file:
    // expected an object…" as against "file: levelBonusDatas: missing".
    auto fail = [&](const std::string& field, const std::string& why) -> std::optional<LevelBonusDatabase> {
        error = file + ": " + field + (field.empty() ? "" : ": ") + why;
        return std::nullopt;
    };
    std::string parseError;
    auto parsed = engine::parseJsonText(text, file, parseError, true);
    if (!parsed) {
        error = parseError;
        return std::nullopt;
    }
    const nlohmann::json& root = *parsed;
    if (!root.is_object()) return fail("", "expected an object with \"levelBonusDatas\"");
    // Runs before the check for a missing list, so a misspelt "levelBonusDatas" is reported under
    // the name actually written.
    for (const auto& [name, value] : root.items())
        if (name != "levelBonusDatas") return fail(name, "unknown member");
    auto list = root.find("levelBonusDatas");
    if (list == root.end()) return fail("levelBonusDatas", "missing");
    if (!list->is_array()) return fail("levelBonusDatas", "expected an array");

    LevelBonusDatabase database;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        const std::string where = "levelBonusDatas[" + std::to_string(i) + "]";
        if (!entry.is_object()) return fail(where, "expected an object");
        for (const auto& [name, value] : entry.items())
            if (name != "level" && name != "levelObject") return fail(where + "." + name, "unknown member");
        auto level = entry.find("level");
        if (level == entry.end()) return fail(where + ".level", "missing");
        // A number written as 2.0 is a float to the JSON library and is refused here, whereas the
        // save record's reader accepts it.
        if (!level->is_number_integer()) return fail(where + ".level", "expected a whole number");
        // Save entries are looked up by this number, so it must be the position.
        if (*level != static_cast<std::int64_t>(i))
            return fail(where + ".level", "expected " + std::to_string(i) + " (the entry's position), found " +
                                              level->dump());
        auto object = entry.find("levelObject");
        if (object == entry.end()) return fail(where + ".levelObject", "missing");
        // The kind is tested first because get<std::string>() throws on a value that is not a
        // string.
        if (!object->is_string() || object->get<std::string>().empty())
            return fail(where + ".levelObject", "expected the resource path of a bonus level");
        LevelBonusData data;
        data.level = static_cast<int>(i);
        data.levelObject.assetKey = object->get<std::string>();
        database.levelBonusDatas.push_back(std::move(data));
    }
    return database;
}

namespace {

// The file a bonus level's resource path names: listed in the catalogue, or
// the path plus ".json" in the resource folder.
bool resourceFileExists(const engine::Assets& assets, const std::string& path) {
    const engine::Catalogue& catalogue = assets.catalogue();
    // The default path is used only when the catalogue has no entry: "Bonus/Gift" becomes
    // "Bonus/Gift.json" under the resource folder, and a listed entry replaces that with its own
    // path.
    std::string file = catalogue.resourceFolder() + "/" + path + ".json";
    if (const engine::CatalogueEntry* listed = catalogue.resource(path)) file = listed->path;
    // With an error code the check does not throw on a file system error; the file then counts as
    // absent.
    std::error_code ec;
    return std::filesystem::is_regular_file(assets.root() / file, ec);
}

}  // namespace

void registerBonusDatabaseAssetKind(engine::Assets& assets) {
    assets.registerLoader(LevelBonusDatabaseAsset::kKind, {}, [](const engine::AssetSource& s) {
        std::string error;
        auto database = LevelBonusDatabase::Read(s.bytes, s.file, error);
        if (!database) throw engine::AssetError(error);
        // Checking paths while loading makes a wrong one fail here, with the entry's index in the
        // message, before a bonus level is instantiated from it.
        for (std::size_t i = 0; i < database->levelBonusDatas.size(); ++i) {
            const std::string& path = database->levelBonusDatas[i].levelObject.assetKey;
            if (!resourceFileExists(s.assets, path))
                throw engine::AssetError(s.file + ": levelBonusDatas[" + std::to_string(i) +
                                         "].levelObject: no resource '" + path + "' (no file " +
                                         s.assets.displayName(s.assets.catalogue().resourceFolder() + "/" +
                                                              path + ".json") +
                                         ", and the catalogue lists none)");
        }
        return std::static_pointer_cast<const engine::Asset>(
            std::make_shared<LevelBonusDatabaseAsset>(std::move(*database)));
    });
}
