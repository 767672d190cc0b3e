#pragma once
// The testing panel that lists every level of the play order and jumps
// straight to the one tapped. It opens only in a debug build or in a run
// started with --cheats (the run then carries a DebugCheats service); a
// player's default run never shows it or its button.
//
// The list recycles its rows: each row shown is filled through OnFillItem,
// which replaces the row's click action rather than adding one.

#include <string>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/ui_recycling_list.h"

namespace engine {
class Engine;
}

// Set as an engine service by a run started with --cheats.
struct DebugCheats {};

class CheatPopup : public engine::Component {
public:
    engine::Ref<engine::RecyclingList> Scroll;
    // The level keys in play order; the level manager's when left empty.
    std::vector<std::string> levelKeys;

    // Whether this run may show the panel: a debug build, or --cheats.
    static bool Allowed(engine::Engine& engine);
    // The row's caption: "Level " + (index + 1) + "<size=30>( level in doc:" + the
    // number of the key + ")".
    static std::string RowText(int index, const std::string& key);

    int OnHeightItem(int index) const;
    int OnWidth(int index) const;
    void OnFillItem(int index, engine::GameObject& item);
    // Shows the panel when the run allows it.
    void Open();
    void Close();

    std::string typeName() const override { return "CheatPopup"; }

protected:
    void onEnable() override;
    void start() override;

private:
    void fillKeys();
    bool started_ = false;
};

// The button that opens the panel; it hides itself in runs that may not show it.
class CheatButton : public engine::Component {
public:
    engine::Ref<CheatPopup> panel;
    void Open();

    std::string typeName() const override { return "CheatButton"; }

protected:
    void onEnable() override;
};
