#pragma once
// Stand-in for the bonus-level manager until it lands: the unlock bookkeeping
// the level manager asks for, and a Show that only reports itself (trace kind
// "popup", name "BonusLevelManager").

#include <vector>

#include "core/singleton_mono_behavier.h"

class BonusLevelManager : public SingletonMonoBehavier<BonusLevelManager> {
public:
    // Stands for the number of entries of the bonus save record.
    int levelBonusCount = 3;
    // A bonus level has just unlocked.
    bool isFirstShow = false;
    // Indices unlocked so far.
    std::vector<int> unlocked;
    int shows = 0;

    // Stored currentLevelBonus is below the number of bonus levels.
    bool CheckCanUnlockNextLevelBonus() const;
    // Unlocks the bonus level at index stored currentLevelBonus.
    void UnLockNewLevelBonus();
    // Opens the bonus area.
    void Show();

    std::string typeName() const override { return "BonusLevelManager"; }
};
