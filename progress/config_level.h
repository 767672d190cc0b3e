#pragma once
// The game's own remote configuration record: the play order and the
// bonus-level switch, kept as one JSON text.

#include <optional>
#include <string>
#include <vector>

// The play order shipped with the game: each of the levels 1 to 109 once.
extern const char* const kDefaultStageOrder;

struct ConfigLevel {
    // Bonus levels open by themselves after the level that unlocks them.
    bool EnableLevelBonus = false;
    // Level numbers in play order, separated by commas; blanks allowed.
    std::string StageOrder = kDefaultStageOrder;

    // {"EnableLevelBonus":…,"StageOrder":"…"}, members in that order.
    std::string ToJson() const;
    // A member missing from the text keeps its default; other members are
    // ignored. Text that is not a JSON object, or a member of the wrong type,
    // sets `error` (naming `source` and the member) and gives nullopt.
    static std::optional<ConfigLevel> FromJson(const std::string& text, const std::string& source,
                                               std::string& error);
};

// The level keys ("Level" + number) of a stage order, in order. Blanks around
// the numbers are allowed and empty pieces are skipped. A piece that is not a
// whole number is skipped with a logged error naming it and its position, so
// one typo costs one level, not the game. An order with no usable number gives
// the keys of the default order (with a logged error): the game cannot run
// without levels.
std::vector<std::string> ParseStageOrder(const std::string& stageOrder);
