/*
 * Switches each entry's graphic by comparing its level type with the one passed in.
 */
#include "ui/tool.h"

UIPopup* Tool::Init(const std::vector<std::any>& param) {
    // The pointer form of any_cast gives null on another type instead of throwing.
    const LevelType* kind = param.empty() ? nullptr : std::any_cast<LevelType>(&param[0]);
    for (Data& entry : data)
        if (engine::GameObject* graphic = entry.graphic.get())
            graphic->setActive(kind && entry.levelType == *kind);
    return this;
}
