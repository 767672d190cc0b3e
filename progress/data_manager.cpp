/*
 * Keeps the player's progress in the engine's preferences and caches nothing: getters read the
 * store and setters write to it. Most counters are brought into range as they are read, not as
 * they are written. Changing the brain balance also raises an event, and the bonus levels are
 * stored together as one JSON text that is built from the level database when none is stored yet.
 */
#include "progress/data_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"

namespace {

int readInt(const char* key, int fallback = 0) { return engine::preferences().getInt(key, fallback); }
void writeInt(const char* key, int value) { engine::preferences().setInt(key, value); }
// Only a stored 1 is true; a missing key or any other number reads as false.
bool readFlag(const char* key) { return readInt(key) == 1; }
void writeFlag(const char* key, bool value) { writeInt(key, value ? 1 : 0); }

// A level counter. A stored value outside `lowest` .. kMaxCounter (a damaged
// or hand-edited store) would make the loop's + 1 overflow or give a negative
// play position: it is read as the nearest end of the range, with a warning,
// and the store is mended so the warning comes once.
int readCounter(const char* key, int fallback = 0, int lowest = 0) {
    // The fallback is clamped like a stored value, so it has to lie in the range itself, or
    // reading a missing key would warn and write to the store.
    const int stored = readInt(key, fallback);
    const int value = std::clamp(stored, lowest, DataManager::kMaxCounter);
    if (value != stored) {
        engine::logWarning(std::string("stored preference \"") + key + "\": " +
                           std::to_string(stored) + " is out of range (" + std::to_string(lowest) +
                           " to " + std::to_string(DataManager::kMaxCounter) + "); read as " +
                           std::to_string(value));
        // This means a getter can write to the store, but only when the value was out of range.
        writeInt(key, value);
    }
    return value;
}

}  // namespace

int DataManager::CurrentLevel() { return readCounter(Key::CurrentLevel); }
void DataManager::SetCurrentLevel(int value) { writeInt(Key::CurrentLevel, value); }
int DataManager::CurrentLevelDisplay() { return readCounter(Key::CurrentLevelDisplay); }
void DataManager::SetCurrentLevelDisplay(int value) { writeInt(Key::CurrentLevelDisplay, value); }
int DataManager::levelUnlockAmount() { return readCounter(Key::levelUnlockAmount); }
void DataManager::SetLevelUnlockAmount(int value) { writeInt(Key::levelUnlockAmount, value); }
int DataManager::RateIndex() { return readCounter(Key::RateIndex); }
void DataManager::SetRateIndex(int value) { writeInt(Key::RateIndex, value); }
int DataManager::ReportChangeConfig() { return readInt(Key::ReportChangeConfig); }
void DataManager::SetReportChangeConfig(int value) { writeInt(Key::ReportChangeConfig, value); }
bool DataManager::IsDoneTutorials() { return readFlag(Key::IsDoneTutorials); }
void DataManager::SetIsDoneTutorials(bool value) { writeFlag(Key::IsDoneTutorials, value); }
bool DataManager::rate() { return readFlag(Key::rate); }
void DataManager::SetRate(bool value) { writeFlag(Key::rate, value); }
// -1 is what a store without this key gives. It is passed as the lower bound too, since the usual
// bound of 0 would turn it into level 0 and store that.
int DataManager::currentLevelBonus() { return readCounter(Key::currentLevelBonus, -1, -1); }
void DataManager::SetCurrentLevelBonus(int value) { writeInt(Key::currentLevelBonus, value); }
int DataManager::levelWinAmount() { return readCounter(Key::levelWinAmount); }
void DataManager::SetLevelWinAmount(int value) { writeInt(Key::levelWinAmount, value); }
int DataManager::falseAmount() { return readCounter(Key::falseAmount); }
void DataManager::SetFalseAmount(int value) { writeInt(Key::falseAmount, value); }

// Also true for a new player, whose missing counter reads as 0.
bool DataManager::IsFreeHint() { return CurrentLevelDisplay() == 0; }

int DataManager::Brain() { return readInt(Key::Brain); }

void DataManager::SetBrain(int value) {
    // Stored before the event is raised, so a listener that calls Brain() gets the new balance.
    writeInt(Key::Brain, value);
    OnChangeBrain.invoke();
}

// On false nothing has been written and no event raised. With a balance of 5, removing 5 leaves 0
// and succeeds, while removing 7 is refused.
bool DataManager::TryRemoveBrain(int amount) {
    const int balance = Brain();
    if (balance < amount) return false;
    // A negative amount adds; never let that wrap around.
    const std::int64_t left = std::int64_t{balance} - amount;
    // Only the upper end needs a test, as the check above keeps the difference at 0 or more. A
    // balance of 2147483647 with an amount of -1 would give 2147483648 and is refused.
    if (left > std::numeric_limits<int>::max()) return false;
    SetBrain(static_cast<int>(left));
    return true;
}

LevelBonusSave DataManager::GetLevelUnlockSave(const LevelBonusDatabase& database) {
    auto& prefs = engine::preferences();
    const std::string stored = prefs.getString(Key::LevelBonusSave, "");
    if (!stored.empty()) {
        std::string error;
        std::vector<std::string> warnings;
        auto save = LevelBonusSave::FromJson(stored, &error, &warnings);
        // Logged before the result is looked at, so the warnings appear whether or not the text
        // could be used.
        for (const auto& warning : warnings)
            engine::logWarning(std::string("stored preference \"") + Key::LevelBonusSave + "\": " + warning);
        // A readable save is returned as it is, without a look at the database: levels added there
        // later do not appear in it.
        if (save) return *save;
        engine::logError("<color=red>JSON DATA_HEROES not correct</color>");
        engine::logWarning(std::string("stored preference \"") + Key::LevelBonusSave + "\": " + error +
                           "; discarded, it is rebuilt on the next read");
        // This call answers with an empty save. With the key gone, the next call finds no text and
        // builds the list from the database.
        prefs.deleteKey(Key::LevelBonusSave);
        return {};
    }
    LevelBonusSave save;
    for (const auto& data : database.levelBonusDatas) {
        LevelBonusSaveInfo info;
        info.level = data.level;
        info.layerAmount = data.levelObject.layerAmount;
        // The list is still empty only for the first level, so three levels get 2, 1 and 1.
        info.eraserAmount = save.levelBonusSaveInfos.empty() ? 2 : 1;
        save.levelBonusSaveInfos.push_back(info);
    }
    // Stored at once, so later calls read this list back instead of building it again.
    StringLevelBonus(save);
    return save;
}

// Replaces the whole stored text, so the caller must pass the complete save and not just a changed
// entry. It also calls save() on the preferences, which the plain setters above do not.
void DataManager::StringLevelBonus(const LevelBonusSave& save) {
    auto& prefs = engine::preferences();
    prefs.setString(Key::LevelBonusSave, save.ToJson());
    prefs.save();
}
