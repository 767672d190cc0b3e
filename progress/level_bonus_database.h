#pragma once
// The bonus levels authored with the game, in order (a data asset held by the
// bonus-level manager). Plain data, filled by the asset loader.

#include <string>
#include <vector>

// The bonus level's object template: the asset it is instantiated from and the
// layer count of the bonus level component on its root.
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
};
