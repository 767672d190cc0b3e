/*
 * Works from the stored currentLevelBonus, which is read here and not advanced.
 */
#include "levelflow/standins/bonus_level_manager_standin.h"

#include <algorithm>

#include "platform/engine/core/trace.h"
#include "progress/data_manager.h"

bool BonusLevelManager::CheckCanUnlockNextLevelBonus() const {
    // With a count of 3, stored values 0, 1 and 2 pass and 3 does not.
    return DataManager::currentLevelBonus() < levelBonusCount;
}

void BonusLevelManager::UnLockNewLevelBonus() {
    int index = DataManager::currentLevelBonus();
    // Unlocking the same index again adds no second entry.
    if (std::find(unlocked.begin(), unlocked.end(), index) == unlocked.end())
        unlocked.push_back(index);
}

void BonusLevelManager::Show() {
    ++shows;
    engine::traceEvent("popup", {{"name", "BonusLevelManager"}, {"action", "show"}});
}
