#pragma once
// The bonus-level save record: progress per bonus level, stored as one JSON
// text under the preference "LevelBonusSave".

#include <optional>
#include <string>
#include <vector>

struct LevelBonusSaveInfo {
    int level = 0;        // the bonus level's number, as in the bonus database
    int layerAmount = 0;  // layers still to erase
    bool isUnlock = false;
    bool isComplete = false;
    int eraserAmount = 0;  // erasers left

    bool operator==(const LevelBonusSaveInfo&) const = default;
};

class LevelBonusSave {
public:
    // One entry per bonus level, in database order.
    std::vector<LevelBonusSaveInfo> levelBonusSaveInfos;

    // The first entry whose level is `level`, or null; valid while the list is unchanged.
    LevelBonusSaveInfo* GetLevelBonusSaveInfo(int level);
    const LevelBonusSaveInfo* GetLevelBonusSaveInfo(int level) const;

    // The stored form: compact JSON, members in the order of the fields above, e.g.
    // {"levelBonusSaveInfos":[{"level":3,"layerAmount":4,"isUnlock":false,"isComplete":false,"eraserAmount":2}]}
    std::string ToJson() const;
    // Reads the stored form. Text that is not JSON, or holds no list of
    // entries, gives nothing, with `error` saying why. Otherwise every entry
    // is kept: a member that is missing or of another kind keeps its default,
    // a whole number written as 2.0 is read, and an entry that is no object is
    // left out, each with a line in `warnings` naming the member. Members it
    // does not know are ignored.
    static std::optional<LevelBonusSave> FromJson(const std::string& text, std::string* error = nullptr,
                                                  std::vector<std::string>* warnings = nullptr);

    bool operator==(const LevelBonusSave&) const = default;
};
