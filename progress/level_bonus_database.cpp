#include "progress/level_bonus_database.h"

const LevelBonusData* LevelBonusDatabase::GetLevelBonusData(int level) const {
    for (const auto& data : levelBonusDatas)
        if (data.level == level) return &data;
    return nullptr;
}
