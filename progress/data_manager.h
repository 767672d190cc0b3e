#pragma once
// The player's progress, kept in the stored preferences (engine::preferences()).
// Every property reads or writes its key on each access and caches nothing, so
// every part of the game sees the stored value. Getters carry the property's
// name; setters are "Set" followed by the name with its first letter in upper
// case (levelUnlockAmount → SetLevelUnlockAmount). Flags are stored as 1 and 0
// and read as true only when the stored value is exactly 1. Main thread only.

#include "platform/engine/core/event.h"
#include "progress/level_bonus_database.h"
#include "progress/level_bonus_save.h"

class DataManager {
public:
    // The stored keys, as written on the device.
    struct Key {
        static constexpr const char* CurrentLevel = "CurrentLevel";
        static constexpr const char* CurrentLevelDisplay = "CurrentLevelDisplayKey";
        static constexpr const char* levelUnlockAmount = "levelUnlockAmount";
        static constexpr const char* Brain = "BrainKey";
        static constexpr const char* RateIndex = "RateIndexKey";
        static constexpr const char* ReportChangeConfig = "ReportChangeConfigKey";
        static constexpr const char* IsDoneTutorials = "IsDoneTutorial";
        static constexpr const char* rate = "Rate";
        static constexpr const char* currentLevelBonus = "CurrentLevelBonus";
        static constexpr const char* levelWinAmount = "LevelWinAmount";
        static constexpr const char* falseAmount = "FalseAmount";
        static constexpr const char* LevelBonusSave = "LevelBonusSave";
    };

    // The highest value a stored level counter is read as: far beyond any
    // player's reach, and far enough below the int limit that the loop's
    // arithmetic on it cannot overflow.
    static constexpr int kMaxCounter = 100'000'000;

    // 0-based position in the play order of the level to play now.
    static int CurrentLevel();
    static void SetCurrentLevel(int value);
    // The level counter shown to the player (the HUD shows it + 1).
    static int CurrentLevelDisplay();
    static void SetCurrentLevelDisplay(int value);
    // Number of levels solved in order; levels below it are replayable.
    static int levelUnlockAmount();
    static void SetLevelUnlockAmount(int value);
    static int Brain();
    // Raises OnChangeBrain after the write, also when the value is unchanged.
    static void SetBrain(int value);
    // Display counter at which the rate dialog was last due.
    static int RateIndex();
    static void SetRateIndex(int value);
    // Change number of the last level-order text applied.
    static int ReportChangeConfig();
    static void SetReportChangeConfig(int value);
    static bool IsDoneTutorials();
    static void SetIsDoneTutorials(bool value);
    static bool rate();
    static void SetRate(bool value);
    // Bonus levels earned at the frontier, starting from -1.
    static int currentLevelBonus();
    static void SetCurrentLevelBonus(int value);
    // Levels solved at the frontier since the last bonus unlock.
    static int levelWinAmount();
    static void SetLevelWinAmount(int value);
    // Wrong moves counted toward the hint tutorial.
    static int falseAmount();
    static void SetFalseAmount(int value);

    // The very first level's hint costs nothing.
    static bool IsFreeHint();

    // Raised after every write of Brain.
    static inline engine::Event<> OnChangeBrain;
    // Takes `amount` from Brain if the balance covers it; false (and no change,
    // no event) otherwise, or when the result would not fit an int.
    static bool TryRemoveBrain(int amount);

    // The bonus save record. A missing one is built from `database` (erasers 2
    // for the first bonus level, 1 for the others), stored and flushed; a
    // corrupt one is logged and deleted, and an empty record is returned (the
    // next call builds the default one).
    static LevelBonusSave GetLevelUnlockSave(const LevelBonusDatabase& database);
    // Stores `save` under "LevelBonusSave" and flushes the store.
    static void StringLevelBonus(const LevelBonusSave& save);
};
