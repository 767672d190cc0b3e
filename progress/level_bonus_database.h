#pragma once
// The bonus levels authored with the game, in order (a data asset held by the
// bonus-level manager). The file, listed in the catalogue as a resource of
// kind "bonusdatabase", reads:
//
//   {"levelBonusDatas": [{"level": 0, "levelObject": "Bonus/Gift"}, …]}
//
// `level` is the entry's position (0, 1, 2, …): save entries are found by it.
// `levelObject` is the resource path of the bonus level's object file.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/assets/asset.h"

namespace engine {
class Assets;
}

// The bonus level's object template: the resource it is instantiated from and
// the layer count of the bonus level component on its root (known once a copy
// has been made; 0 until then).
struct LevelBonusTemplate {
    std::string assetKey;
    int layerAmount = 0;
};

struct LevelBonusData {
    int level = 0;  // the bonus level's number; 0, 1, 2, … in list order
    LevelBonusTemplate levelObject;
};

struct LevelBonusDatabase {
    std::vector<LevelBonusData> levelBonusDatas;

    // The first entry whose level is `level`, or null; valid while the list is unchanged.
    const LevelBonusData* GetLevelBonusData(int level) const;

    // Reads the file's text. Anything off (not JSON, a member missing, of the
    // wrong kind or unknown, a level out of order, an empty path) gives
    // nothing, with `error` naming `file` and the field.
    static std::optional<LevelBonusDatabase> Read(const std::string& text, const std::string& file,
                                                  std::string& error);
};

class LevelBonusDatabaseAsset final : public engine::Asset {
public:
    static constexpr const char* kKind = "bonusdatabase";
    explicit LevelBonusDatabaseAsset(LevelBonusDatabase database) : database_(std::move(database)) {}
    const LevelBonusDatabase& database() const { return database_; }

private:
    LevelBonusDatabase database_;
};

// Adds the "bonusdatabase" loader to `assets`; call before loading starts.
void registerBonusDatabaseAssetKind(engine::Assets& assets);
