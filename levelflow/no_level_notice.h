#pragma once
// The screen shown when no level of the play order can be loaded (a damaged
// install): its prefab ("UI/No Levels") tells the player so, and the back key
// leaves the game instead of leaving the player on an empty picture.

#include <string>

#include "core/back_obj.h"

class NoLevelNotice : public BackObj {
public:
    // The back key: quits the application.
    void DoOff() override;

    std::string typeName() const override { return "NoLevelNotice"; }

protected:
    // Joins the scene's back stack and reports itself (trace kind "popup",
    // name "NoLevelNotice", action "show"); leaving, "hide".
    void onEnable() override;
    void onDisable() override;
};
