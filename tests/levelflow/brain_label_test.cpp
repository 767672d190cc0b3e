// The Brain balance label: the count-up to the stored balance, the checked
// removal, the fly-in of icons, the debug key, and the balance changing with
// no label at all.

#include "levelflow/brain_label.h"

#include <gtest/gtest.h>

#include "platform/engine/input/input.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "progress/data_manager.h"
#include "ui/ui_fixture.h"

namespace {

// Checks two things that move at different speeds: the balance in DataManager, which changes
// within the call, and the label's text, which catches up over kCountSeconds of frames. Each test
// starts with its own preferences store and scripted keys. A test that needs a starting balance
// sets it before label(), because label() ticks once and that tick starts the count from the given
// text to the stored balance.
class BrainLabelTest : public ui_testing::UiTest {
protected:
    BrainLabelTest() {
        engine::installPreferences(std::make_shared<engine::Preferences>());
        keys = std::make_shared<engine::ScriptedInput>();
        engine::Input::install(eng).addBackend(keys);
        // The static calls reach the label through this shared pointer, so it is cleared for the
        // tests that expect no label.
        BrainLabel::instance.reset();
    }
    ~BrainLabelTest() override { engine::installPreferences(nullptr); }

    // The label on a canvas, showing `designTime`, with its icon; started.
    BrainLabel& label(const std::string& designTime) {
        canvas = &eng.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        canvas->addComponent<engine::RectTransform>();
        engine::GameObject& pill = eng.createChild(*canvas, "Brain Pill");
        pill.addComponent<engine::RectTransform>();
        auto* l = pill.addComponent<BrainLabel>();
        engine::GameObject& count = eng.createChild(pill, "Count");
        count.addComponent<engine::RectTransform>();
        l->brain.reset(count.addComponent<engine::Text>());
        l->brain->setText(designTime);
        icon = &eng.createChild(pill, "Brain Icon");
        icon->addComponent<engine::RectTransform>()->setSizeDelta({76, 76});
        icon->addComponent<engine::Image>();
        l->iconTemplate.reset(icon);
        eng.tick();  // starts: counts from the design-time text
        return *l;
    }
    std::string shown(BrainLabel& l) const { return l.brain->text(); }
    // Icons in flight: copies of the icon under the canvas.
    int flying() const {
        // Only direct children of the canvas count, which leaves out the template icon under the
        // pill; isAlive() skips copies already destroyed.
        int n = 0;
        for (auto& child : canvas->children())
            if (child->name() == "Brain Icon" && child->isAlive()) ++n;
        return n;
    }

    std::shared_ptr<engine::ScriptedInput> keys;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* icon = nullptr;
};

TEST_F(BrainLabelTest, AFreshInstallCountsFromTheDesignTimeNumberToZero) {
    BrainLabel& l = label("120");
    // Half the count's time must show a number strictly between 120 and 0, which proves the text
    // runs down instead of jumping.
    frames(framesFor(BrainLabel::kCountSeconds) / 2);
    const int halfway = std::stoi(shown(l));
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 120);
    frames(framesFor(BrainLabel::kCountSeconds));
    EXPECT_EQ(shown(l), "0");
}

struct RemoveCase {
    int balance, amount;
    bool removed;
    int left;
};

class TryRemoveTest : public BrainLabelTest, public testing::WithParamInterface<RemoveCase> {};

TEST_P(TryRemoveTest, ARemovalNeverTakesTheBalanceBelowZero) {
    DataManager::SetBrain(GetParam().balance);
    // The label opens on the stored balance, so a later change in its text can come only from the
    // removal.
    BrainLabel& l = label(std::to_string(GetParam().balance));
    EXPECT_EQ(BrainLabel::TryRemove(GetParam().amount), GetParam().removed);
    EXPECT_EQ(DataManager::Brain(), GetParam().left);
    frames(framesFor(BrainLabel::kCountSeconds));
    EXPECT_EQ(shown(l), std::to_string(GetParam().left));
}

// Asking 5 of 4 is refused whole and leaves 4, not 0; 5 of 5 is the boundary that still succeeds;
// 9 less 3 leaves 6.
INSTANTIATE_TEST_SUITE_P(Balances, TryRemoveTest,
                         testing::Values(RemoveCase{4, 5, false, 4}, RemoveCase{5, 5, true, 0},
                                         RemoveCase{9, 3, true, 6}));

TEST_F(BrainLabelTest, AFlyInAddsAtOnceSendsAtMostThirtyIconsAndCountsWhenTheFirstArrives) {
    BrainLabel& l = label("0");
    // Lets the opening count finish, so that the text stays still until an icon lands.
    frames(framesFor(BrainLabel::kCountSeconds));
    BrainLabel::AddFly(50, {540, 960});
    EXPECT_EQ(DataManager::Brain(), 50);
    EXPECT_EQ(flying(), 30);
    // Two frames short of the first arrival the text is still 0, though the balance is already 50.
    frames(framesFor(BrainLabel::kFlySeconds) - 2);
    EXPECT_EQ(shown(l), "0");
    frames(2 + framesFor(BrainLabel::kCountSeconds));
    EXPECT_EQ(shown(l), "50");
    // The icons do not all land together: the last ones get this extra time after the count before
    // none may be left.
    frames(framesFor(0.35f));
    EXPECT_EQ(flying(), 0);
}

// The icon count has a lower bound as well: an amount of 0 leaves the balance at 7 but still
// launches one copy.
TEST_F(BrainLabelTest, AFlyInOfNothingStillSendsOneIcon) {
    DataManager::SetBrain(7);
    label("7");
    BrainLabel::AddFly(0, {100, 100});
    EXPECT_EQ(DataManager::Brain(), 7);
    EXPECT_EQ(flying(), 1);
}

TEST_F(BrainLabelTest, TheKeyCAdds999) {
    BrainLabel& l = label("0");
    // The press is set for the current frame number, so the single tick below is the one that
    // reads it.
    keys->keyPress(eng.frameCount(), engine::Key::C);
    eng.tick();
    EXPECT_EQ(DataManager::Brain(), 999);
    frames(framesFor(BrainLabel::kCountSeconds));
    EXPECT_EQ(shown(l), "999");
}

// With no label the balance still goes 0 + 10 - 4 + 3 = 9, so no static call may depend on an
// instance.
TEST_F(BrainLabelTest, WithoutALabelOnlyTheBalanceChanges) {
    BrainLabel::Add(10);
    EXPECT_TRUE(BrainLabel::TryRemove(4));
    BrainLabel::AddFly(3, {0, 0});
    EXPECT_EQ(DataManager::Brain(), 9);
}

}  // namespace
