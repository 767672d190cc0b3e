/*
 * Keeps the previous level kind when the first parameter is absent or not exactly a LevelType.
 */
#include "levelflow/standins/tool_popup_standin.h"

UIPopup* Tool::Init(const std::vector<std::any>& param) {
    if (!param.empty())
        if (auto* type = std::any_cast<LevelType>(&param[0])) levelType = *type;
    return this;
}
