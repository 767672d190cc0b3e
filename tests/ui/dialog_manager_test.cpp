// The dialogs by resource path: made on first use, kept, shown on request.

#include "ui/dialog_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/dialog_paths.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/registry.h"
#include "ui/effects_registration.h"
#include "ui/popups_registration.h"
#include "ui_fixture.h"

using testing::HasSubstr;

namespace {

// Built on the first call and shared by all tests in the process. It is never deleted, so it
// outlives each test's engine and assets.
engine::ComponentRegistry& dialogRegistry() {
    static engine::ComponentRegistry* registry = [] {
        auto* r = new engine::ComponentRegistry();
        registerEffectsComponents(*r);
        registerPopupComponents(*r);
        return r;
    }();
    return *registry;
}

class DialogManagerTest : public ui_testing::UiTest {
protected:
    DialogManagerTest() {
        auto opened = engine::Assets::open(eng, BT_SOURCE_DIR "/tests/data/ui", {}, dialogRegistry());
        // Throws because gtest's fatal assertions cannot be used in a constructor.
        if (!opened.value) throw std::runtime_error(opened.error);
        eng.setService<engine::Assets>(opened.value);
        dialogs = eng.createObject("Dialogs").addComponent<DialogManager>();
        // The stack is static and would carry dialogs over from another test; the size of 1
        // checked below depends on an empty start.
        BaseDialog::StackBox.clear();
    }
    ~DialogManagerTest() override { BaseDialog::StackBox.clear(); }

    DialogManager* dialogs = nullptr;
};

TEST_F(DialogManagerTest, ADialogIsMadeOnFirstUseKeptAndShownOnRequest) {
    BaseDialog* rate = dialogs->RateGameDialog();
    ASSERT_NE(rate, nullptr);
    EXPECT_FALSE(rate->gameObject().activeSelf());
    EXPECT_EQ(dialogs->Setup(DialogPaths::RATE_GAME_DIALOG), rate);
    dialogs->OpenRateGame();
    EXPECT_TRUE(rate->gameObject().activeSelf());
    EXPECT_EQ(BaseDialog::StackBox.size(), 1u);

    // Once it is gone, the next use makes a new one.
    engine::Ref<BaseDialog> held(rate);
    // Takes effect by the end of the next tick, after which rate dangles and only held may be
    // asked.
    rate->DestroyBox();
    eng.tick();
    EXPECT_FALSE(held);
    // Not compared with the old pointer, since a new dialog may land at the same address.
    EXPECT_NE(dialogs->RateGameDialog(), nullptr);
}

TEST_F(DialogManagerTest, AMissingDialogIsAnErrorAndOpensNothing) {
    dialogs->OpenSettingsGame();
    // Asking again still gives null, and the logged error names the resource path.
    EXPECT_EQ(dialogs->SettingsDialog(), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.back(), HasSubstr("UI/SettingDialog"));
}

}  // namespace
