/*
 * Steps a Loading helper through real time and checks when its queued actions run and how wide its
 * bar is. Actions run first, either evenly spaced or at given delays, and a seven-second wait
 * follows the last one. After that wait come onComplete and the END_LOADING notice, in that order.
 * The clock moves in quarter seconds, so the expected times and widths are exact enough to
 * compare.
 */
#include "core/loading.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "core/observer.h"
#include "core/observer_name.h"
#include "core/timer.h"
#include "core_fixture.h"
#include "platform/engine/ui/ui_rect_transform.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using core_testing::CoreTest;

class LoadingTest : public CoreTest {
protected:
    LoadingTest() {
        Timer::OnLoad();
        engine::GameObject& object = engine.createObject("Loading");
        bar.reset(object.addComponent<engine::RectTransform>());
        loading = object.addComponent<Loading>();
        loading->sr = bar;
        Observer::Instance().AddObserver(
            ObserverName::END_LOADING,
            CallBackObserver::keyed(this, [this](const std::any&) { note("END_LOADING"); }));
    }
    // The observer holds this fixture's address and must not outlive it. It is matched by key, so
    // an empty lambda is enough to remove it.
    ~LoadingTest() override {
        Observer::Instance().RemoveObserver(ObserverName::END_LOADING,
                                            CallBackObserver::keyed(this, [](const std::any&) {}));
    }
    // Notes "<what>@<seconds>" (real time) when it runs.
    void note(const std::string& what) {
        // Five characters are kept, so 1 s reads "1.000" and 10 s reads "10.00".
        ran.push_back(what + "@" + std::to_string(engine.time().unscaledTime()).substr(0, 5));
    }
    void addActions(int count) {
        for (int k = 0; k < count; ++k)
            loading->sequence.push_back([this, k] { note("action" + std::to_string(k)); });
    }
    // Runs to `seconds` of real time, noting the bar's width after each frame.
    void runTo(float seconds) {
        while (engine.time().unscaledTime() < seconds) {
            engine.tick();
            // The bar may be destroyed during a run; the Ref then tests false and no width is
            // noted.
            if (bar) widths.push_back(bar->sizeDelta().x);
        }
    }

    engine::Ref<engine::RectTransform> bar;
    Loading* loading = nullptr;
    std::vector<std::string> ran;
    std::vector<float> widths;
};

TEST_F(LoadingTest, EvenSpacingRunsEachActionOneStepAfterTheLast) {
    addActions(3);
    loading->Invoke(1, [this] { note("onComplete"); });
    runTo(3);
    EXPECT_THAT(ran, ElementsAre("action0@1.000", "action1@2.000", "action2@3.000"));
    EXPECT_THAT(loading->sequence, IsEmpty());
    // The actions are done at 3 s, but the final wait lasts until 3 + 7 = 10 s.
    EXPECT_FALSE(loading->ended());
    runTo(12);
    // The bar fills over the three steps, then the seven-second wait ends it.
    EXPECT_THAT(ran, ElementsAre("action0@1.000", "action1@2.000", "action2@3.000",
                                 "onComplete@10.00", "END_LOADING@10.00"));
    EXPECT_TRUE(loading->ended());
}

TEST_F(LoadingTest, BarFillsToFullThenTheFinalWaitClimbsFromHalfToFull) {
    addActions(2);
    loading->Invoke(1);
    runTo(1.7f);  // frames at 0, 0.25, … 1.75 s
    ASSERT_EQ(widths.size(), 8u);
    for (std::size_t i = 1; i < widths.size(); ++i) EXPECT_GT(widths[i], widths[i - 1]);
    // The fill takes 2 s, so 1.75 s is 0.875 of it, and the easing gives 1 - 2 * 0.125 * 0.125 =
    // 0.96875.
    EXPECT_NEAR(widths.back(), 630 * 0.96875f, 0.5f);  // in-out quad at 7/8 of the way
    EXPECT_FLOAT_EQ(bar->sizeDelta().y, 27);
    // The fill ends at 2 s and the final wait starts from half in the same frame.
    runTo(2.2f);
    // Index 8 is the frame at 2 s, where the bar falls back to half. One frame later it has gained
    // 0.25 / 7 of the other half, giving 326.25.
    EXPECT_FLOAT_EQ(widths[8], 315);
    EXPECT_FLOAT_EQ(widths[9], 315 + 315 * 0.25f / 7);
    runTo(9.5f);
    EXPECT_THAT(ran, ElementsAre("action0@1.000", "action1@2.000", "END_LOADING@9.000"));
    EXPECT_FLOAT_EQ(bar->sizeDelta().x, 630);
}

TEST_F(LoadingTest, GivenTimesAddUpAndTheBarFillsToHalf) {
    addActions(3);
    // Each time counts from the action before it: 0.5, then 0.5 + 1 = 1.5, then 1.5 + 1.5 = 3. In
    // this form the bar stops at half, 315 of 630, where the final wait takes over.
    loading->Invoke(std::vector<float>{0.5f, 1, 1.5f}, [this] { note("onComplete"); });
    runTo(3);
    EXPECT_THAT(ran, ElementsAre("action0@0.500", "action1@1.500", "action2@3.000"));
    EXPECT_FLOAT_EQ(bar->sizeDelta().x, 315);
    runTo(11);
    EXPECT_THAT(ran, ElementsAre("action0@0.500", "action1@1.500", "action2@3.000",
                                 "onComplete@10.00", "END_LOADING@10.00"));
    EXPECT_THAT(loading->sequence, IsEmpty());
}

TEST_F(LoadingTest, ActionsWithoutATimeRunWithTheLastTimedOne) {
    addActions(3);
    // One time for three actions: the other two run together with the first at 0.5 s, and a
    // warning is logged.
    loading->Invoke(std::vector<float>{0.5f});
    runTo(1);
    EXPECT_THAT(ran, ElementsAre("action0@0.500", "action1@0.500", "action2@0.500"));
    EXPECT_THAT(textsAt(engine::LogLevel::Warning),
                ElementsAre("Loading: 3 actions but 1 times; the actions without a time run with "
                            "the last"));
}

TEST_F(LoadingTest, DestroyedHelperNeitherNotifiesNorTouchesItsBar) {
    addActions(1);
    loading->Invoke(1);
    runTo(2);
    // The final wait began at 1 s and would end at 8 s, so running to 12 s would expose a late
    // notice.
    engine.destroy(loading->gameObject());
    runTo(12);
    EXPECT_THAT(ran, ElementsAre("action0@1.000"));
}

}  // namespace
