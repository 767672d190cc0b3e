#pragma once
// The topics of the string-topic notifier.

struct ObserverName {
    // The loading bar's final wait has ended.
    static constexpr const char* END_LOADING = "END_LOADING";
    // A level slot of the level-select popup was tapped.
    static constexpr const char* ON_SELECT_LEVEL = "ON_SELECT_LEVEL";
    // The bonus-level manager has closed a bonus level.
    static constexpr const char* ON_CLOSE_LEVEL_BONUS = "ON_CLOSE_LEVEL_BONUS";
};
