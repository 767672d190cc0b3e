/*
 * Fills a recycled list with one row per level and turns a tap on a row into a jump to that level.
 * start hands the list its row, height and width callbacks and only then fills it; a later
 * enabling fills it again with keys read anew from the level manager. The panel and its button
 * both deactivate themselves on enabling when the run does not permit them.
 */
#include "ui/cheat_popup.h"

#include "levelflow/level_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_text.h"

bool CheatPopup::Allowed(engine::Engine& engine) {
#ifndef NDEBUG
    (void)engine;
    return true;
#else
    return engine.service<DebugCheats>() != nullptr;
#endif
}

std::string CheatPopup::RowText(int index, const std::string& key) {
    std::string number = key;
    // Each "Level" is cut out wherever it stands, and the search starts over after every cut.
    // Index 4 with key "Level12" gives "Level 5<size=30>( level in doc:12)".
    for (std::size_t at = number.find("Level"); at != std::string::npos; at = number.find("Level"))
        number.erase(at, 5);
    return "Level " + std::to_string(index + 1) + "<size=30>( level in doc:" + number + ")";
}

int CheatPopup::OnHeightItem(int) const { return 150; }
int CheatPopup::OnWidth(int) const { return 800; }

void CheatPopup::OnFillItem(int index, engine::GameObject& item) {
    if (auto* button = item.getComponentInChildren<engine::Button>()) {
        // Drops every listener of this button, wherever it was added; without it a reused row
        // would also jump to the levels it showed before.
        button->onClick.clear();
        button->onClick.subscribe([self = engine::Ref<CheatPopup>(this), index] {
            if (LevelManager* levels = LevelManager::Instance()) levels->JumpToLevel(index);
            if (CheatPopup* panel = self.get()) panel->gameObject().setActive(false);
        });
    }
    const std::string key =
        index >= 0 && index < static_cast<int>(levelKeys.size()) ? levelKeys[static_cast<std::size_t>(index)] : "";
    if (auto* text = item.getComponentInChildren<engine::Text>()) {
        text->setRichText(true);
        text->setText(RowText(index, key));
    }
}

void CheatPopup::fillKeys() {
    engine::RecyclingList* list = Scroll.get();
    if (!list) return;
    // Without a manager, or with its table empty, the keys already held stay in use.
    if (LevelManager* levels = LevelManager::Instance(); levels && !levels->levelTable.levelKeys.empty())
        levelKeys = levels->levelTable.levelKeys;
    list->init(static_cast<int>(levelKeys.size()));
}

void CheatPopup::start() {
    // Until this is set onEnable leaves the list alone, as its callbacks are not in place yet.
    started_ = true;
    engine::RecyclingList* list = Scroll.get();
    if (!list) return;
    engine::Ref<CheatPopup> self(this);
    list->fillItem = [self](int index, engine::GameObject& row) {
        if (CheatPopup* p = self.get()) p->OnFillItem(index, row);
    };
    list->heightItem = [self](int index) { return self ? self->OnHeightItem(index) : 0; };
    list->widthItem = [self](int index) { return self ? self->OnWidth(index) : 0; };
    fillKeys();
}

void CheatPopup::onEnable() {
    if (!Allowed(engine())) {
        gameObject().setActive(false);
        return;
    }
    // The play order may have changed since the panel was last open.
    if (started_) fillKeys();
}

void CheatPopup::Open() {
    if (Allowed(engine())) gameObject().setActive(true);
}

void CheatPopup::Close() { gameObject().setActive(false); }

void CheatButton::onEnable() {
    if (!CheatPopup::Allowed(engine())) gameObject().setActive(false);
}

void CheatButton::Open() {
    if (CheatPopup* p = panel.get()) p->Open();
}
