// Stacked dialogs: the sorting order that puts a dialog above the others, the
// pop-in, and the one-shot close action.

#include "ui/base_dialog.h"

#include <gtest/gtest.h>

#include "platform/engine/render/camera.h"
#include "ui_fixture.h"

namespace {

class BaseDialogTest : public ui_testing::UiTest {
protected:
    BaseDialogTest() {
        auto& cam = eng.createObject("Main Camera");
        cam.setTag(engine::Camera::kMainTag);
        camera = cam.addComponent<engine::Camera>();
        BaseDialog::StackBox.clear();
    }
    ~BaseDialogTest() override { BaseDialog::StackBox.clear(); }

    // A dialog with a canvas of that order, enabled (it sorts itself on enable).
    BaseDialog& dialog(const std::string& name, int order, bool isAnim = true) {
        engine::GameObject& o = eng.createObject(name);
        o.setActive(false);
        o.addComponent<engine::Canvas>()->setSortingOrder(order);
        auto* d = o.addComponent<BaseDialog>();
        d->isAnim = isAnim;
        o.setActive(true);
        return *d;
    }
    int order(const BaseDialog& d) const { return d.canvas->sortingOrder(); }

    engine::Camera* camera = nullptr;
};

TEST_F(BaseDialogTest, ADialogGoesOneAboveTheHighestOpenDialog) {
    BaseDialog& a = dialog("A", 3);
    BaseDialog& b = dialog("B", 5);
    EXPECT_EQ(order(a), 4);  // alone but for itself, at 3
    EXPECT_EQ(order(b), 6);  // above A's 4 and its own 5
    BaseDialog& c = dialog("C", 0);
    EXPECT_EQ(order(c), 7);

    // Hidden dialogs do not count; re-enabled while it holds the highest order it goes higher.
    a.Hide();
    b.Hide();
    c.Hide();
    BaseDialog& d = dialog("D", 0);
    EXPECT_EQ(order(d), 1);
    d.Hide();
    d.Show();
    EXPECT_EQ(order(d), 2);
    EXPECT_EQ(d.canvas->worldCamera(), camera);
    EXPECT_EQ(d.canvas->sortingLayerName(), "GUI");
}

TEST_F(BaseDialogTest, WithoutAnimationTheAppearanceEndsDuringTheEnable) {
    engine::GameObject& o = eng.createObject("Quiet");
    o.setActive(false);
    auto* d = o.addComponent<BaseDialog>();
    d->isAnim = false;
    int done = 0;
    d->OnAppearDone = [&] { ++done; };
    o.setActive(true);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(d->canvas.get(), nullptr);  // no canvas: nothing to sort, the rest works
}

TEST_F(BaseDialogTest, ThePanelPopsInOnRealTimeAndTheCloseActionRunsOnce) {
    engine::GameObject& o = eng.createObject("Dialog");
    o.setActive(false);
    auto& panel = eng.createChild(o, "Panel");
    auto* d = o.addComponent<BaseDialog>();
    d->mainPanel.reset(panel.addComponent<engine::RectTransform>());
    int done = 0, closes = 0;
    d->OnAppearDone = [&] { ++done; };
    d->actionCloseBase = [&] { ++closes; };
    eng.time().setTimeScale(0);
    o.setActive(true);
    EXPECT_FLOAT_EQ(ui_testing::uniform(panel), 0);
    frames(framesFor(BaseDialog::kAppearSeconds));
    EXPECT_FLOAT_EQ(ui_testing::uniform(panel), 1);
    EXPECT_EQ(done, 1);
    d->Hide();
    d->Show();
    d->Hide();
    EXPECT_EQ(closes, 1);

    int boxClosed = 0;
    d->OnCloseBox = [&] { ++boxClosed; };
    engine::Ref<engine::GameObject> held(&o);
    d->DestroyBox();
    eng.tick();
    EXPECT_EQ(boxClosed, 1);
    EXPECT_FALSE(held);
}

}  // namespace
