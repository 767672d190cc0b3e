#pragma once
// The riddle, hint and win text of every level, from one table shipped with
// the game (a JSON array, one object per level). English only.

#include <optional>
#include <string>
#include <vector>

#include "core/ombrel_common_singleton.h"
#include "platform/engine/core/engine.h"

class LocalizeManager : public Ombrel::Common::Singleton<LocalizeManager> {
  public:
    // One row of the table.
    struct LevelData {
        std::string level;  // the level number in decimal
        std::string title;
        std::string hint;
        std::string textWin;
    };

    // The table as JSON text, and the name it is reported by in errors.
    std::string textAsset;
    std::string textAssetName = "assets/texts/levels.json";
    // A language code as authored; nothing reads it (Init logs the device
    // language from the application facts).
    std::string systemLanguage = "English";
    // The parsed table, in file order.
    std::vector<LevelData> levelData;
    // Spreadsheet export of the table's source, for CacheData(); empty: the
    // run setting "levelTextsUrl".
    std::string cacheDataUrl;

    // Logs the device language and loads textAsset. Called once at start-up.
    void Init();
    // Rebuilds levelData from `text`. A table that cannot be read at all is
    // reported and the rows already loaded stay (false); a bad cell or row is
    // reported with the file, row and member and left empty, and the rest of
    // the table loads.
    bool LoadData(const std::string& text);
    // The row of the level object named `levelName` ("Level37", "Level 37(Clone)").
    bool GetDataLevel(const std::string& levelName, LevelData& data) const;
    // Authoring aid: downloads the table from cacheDataUrl (else the setting)
    // and loads it.
    void CacheData();

    // Reads a table: an array of objects whose "Level", "English version",
    // "Hint (English version)" and "Text Win (English)" members become the four
    // texts. A member may be text or a number; one that is missing or null
    // gives an empty text; other members are ignored. Text that is not a JSON
    // array gives nullopt with `error` naming `source`. A cell of another kind,
    // or a row that is no object, is left empty, with one line naming
    // `source`, the row (1-based) and the member added to `refused`.
    static std::optional<std::vector<LevelData>> ReadTable(const std::string& text,
                                                           const std::string& source,
                                                           std::string& error,
                                                           std::vector<std::string>& refused);

    std::string typeName() const override { return "LocalizeManager"; }
};
