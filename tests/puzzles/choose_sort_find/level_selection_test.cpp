// Selection levels: answers report their taps and the level judges them, in
// order (sequence) or by the first correct answer; a press that began on the
// UI is not judged; an answer behind a rewarded video is taken only when the
// video pays out; ItemDeselect counts a mistake whenever it reacts.

#include "puzzles/choose_sort_find/level_selection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/fake_ads.h"
#include "puzzles/puzzle_fixture.h"

namespace puzzles_test {
namespace {

// Fixture with one level, its cross and no answers yet. BeginLevel is not called here: a test
// first adds its answers with answer() and then calls begin(), because the level receives an
// answer's reports only from BeginLevel on.
class LevelSelectionTest : public PuzzleTest {
protected:
    LevelSelectionTest() {
        engine::GameObject& root = engine.createObject("Level");
        // The level stays asleep until its cross and its completion listener are wired, so it
        // wakes with everything in place.
        root.setActive(false);
        level = root.addComponent<LevelSelection>();
        // Delay between the winning answer and endLevel. Tests that expect the win run past it,
        // and those that expect it still pending stay below it.
        level->delayWin = 0.5f;
        engine::GameObject& crossObject = object("cross", {}, &root);
        crossObject.setActive(false);
        cross = crossObject.addComponent<engine::SpriteRenderer>();
        level->falseIcon.reset(cross);
        level->winData.onComplete.add([this] { ++completions; });
        root.setActive(true);
    }
    // An answer with a circle collider of radius 0.5 at `at`; its selections counted in selects[index].
    SelectItem* answer(engine::Vec3 at, bool correct) {
        // Read before anything is added, so the same index names the object, its slot in selects
        // and its place in selectionItem. The listener captures the index rather than a reference,
        // because selects may reallocate as more answers are added.
        const std::size_t index = level->selectionItem.size();
        selects.push_back(0);
        engine::GameObject& o = object("Answer" + std::to_string(index), at, &level->gameObject());
        o.addComponent<engine::CircleCollider2D>()->setRadius(0.5f);
        auto* item = o.addComponent<SelectItem>();
        item->isCorrect = correct;
        item->selectEvent.add([this, index](bool) { ++selects[index]; });
        level->selectionItem.emplace_back(item);
        return item;
    }
    // Call once the answers are in place; a test that skips it has a level that hears nothing.
    void begin() {
        level->BeginLevel();
        engine.tick();
    }
    // Queues the tap for a frame that has not run yet, then runs past it, so that the asserts
    // which follow see its outcome.
    void tap(engine::Vec3 at) {
        const std::int64_t f = engine.frameCount() + 1;
        tapAt(f, at);
        runTo(f + 2);
    }
    // Counts the "right" clips, one for each answer the level accepted; a mistake adds none.
    int rights() {
        int n = 0;
        for (const std::string& c : effects()) n += c == "right";
        return n;
    }

    LevelSelection* level = nullptr;
    engine::SpriteRenderer* cross = nullptr;
    std::vector<int> selects;
    int completions = 0;
};

// The order is that of selectionItem. Tapping answer 1 while currentIndex is 0 costs two mistakes
// and leaves the index at 0, so the three taps in order then take it to 3. All answers are marked
// incorrect, which shows that only the order decides.
TEST_F(LevelSelectionTest, ASequenceTappedOutOfOrderCountsAMistakeAndThenWinsInOrder) {
    level->isSequence = true;
    answer({-1.5f, 0, 0}, false);  // correctness is not read in a sequence
    answer({0, 0, 0}, false);
    answer({1.5f, 0, 0}, false);
    begin();
    tap({0, 0, 0});
    EXPECT_EQ(mistakes(), 2);  // Warning and the cross
    EXPECT_TRUE(cross->gameObject().activeSelf());
    EXPECT_EQ(cross->transform().localPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(level->currentIndex, 0);
    tap({-1.5f, 0, 0});
    tap({0, 0, 0});
    tap({1.5f, 0, 0});
    EXPECT_EQ(level->currentIndex, 3);
    EXPECT_EQ(rights(), 3);
    EXPECT_EQ(mistakes(), 2);
    EXPECT_FALSE(level->endLevel);
    // 0.45 s is still short of delayWin and the further 0.1 s passes it, so the win is bracketed
    // on both sides.
    runSeconds(0.45);
    EXPECT_FALSE(level->endLevel);
    runSeconds(0.1);
    EXPECT_TRUE(level->endLevel);
    EXPECT_EQ(completions, 1);
}

// After the second answer currentIndex is 2 and no answer is left to compare a tap with, so later
// taps must be dropped before they are judged. A single completion also shows that they schedule
// no second win.
TEST_F(LevelSelectionTest, TapsAfterTheLastAnswerOfASequenceAreIgnored) {
    level->isSequence = true;
    answer({-1, 0, 0}, true);
    answer({1, 0, 0}, true);
    begin();
    tap({-1, 0, 0});
    tap({1, 0, 0});
    tap({-1, 0, 0});
    tap({1, 0, 0});
    runSeconds(1);
    EXPECT_EQ(mistakes(), 0);
    EXPECT_FALSE(cross->gameObject().activeSelf());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(rights(), 2);
}

// The two extra taps come while the win is still pending. The select counts stay at 0 and 1, so
// the answers themselves stop reporting; it is not merely the level that ignores them.
TEST_F(LevelSelectionTest, TheSingleAnswerWinIsScheduledOnceAndEveryAnswerGoesInert) {
    answer({-1, 0, 0}, false);
    answer({1, 0, 0}, true);
    begin();
    tap({1, 0, 0});
    EXPECT_EQ(rights(), 1);
    EXPECT_FALSE(level->endLevel);
    tap({1, 0, 0});
    tap({-1, 0, 0});
    EXPECT_EQ(selects[0], 0);
    EXPECT_EQ(selects[1], 1);
    EXPECT_EQ(mistakes(), 0);
    runSeconds(1);
    EXPECT_TRUE(level->endLevel);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(rights(), 1);
}

TEST_F(LevelSelectionTest, AWrongSingleAnswerIsAMistakeWithTheCross) {
    answer({-1, 0, 0}, false);
    answer({1, 0, 0}, true);
    begin();
    tap({-1, 0, 0});
    EXPECT_EQ(mistakes(), 2);
    // The cross was built at the origin, so this position shows that it was moved to the tapped
    // answer.
    EXPECT_EQ(cross->transform().localPosition(), (engine::Vec3{-1, 0, 0}));
    EXPECT_FALSE(level->endLevel);
}

TEST_F(LevelSelectionTest, APressThatBeganOnTheUiIsNotJudged) {
    answer({0, 0, 0}, false);
    begin();
    // The button lies over the answer, so the press begins on the UI. Without it this incorrect
    // answer would cost two mistakes.
    uiButtonAt({0, 0, 0});
    tap({0, 0, 0});
    EXPECT_EQ(selects[0], 1);  // the answer reacts; the level does not judge
    EXPECT_EQ(mistakes(), 0);
}

TEST_F(LevelSelectionTest, AnOnceAnswersSecondTapDoesNothing) {
    SelectItem* item = answer({0, 0, 0}, false);
    item->isOnce = true;
    engine::GameObject& mark = object("check", {}, &level->gameObject());
    mark.setActive(false);
    item->check.reset(&mark);
    begin();
    tap({0, 0, 0});
    EXPECT_EQ(mistakes(), 2);
    EXPECT_TRUE(mark.activeSelf());
    EXPECT_FALSE(item->interact);
    tap({0, 0, 0});
    // A second judged tap would not leave 2 here: the third mistake resets the counter to 0.
    EXPECT_EQ(mistakes(), 2);
    EXPECT_EQ(selects[0], 1);
}

// begin() is left out on purpose. The answer still fires its own selectEvent, but the level is not
// listening yet, so this incorrect answer costs nothing.
TEST_F(LevelSelectionTest, AReportBeforeBeginLevelIsNotReceived) {
    answer({0, 0, 0}, false);
    tap({0, 0, 0});
    EXPECT_EQ(selects[0], 1);
    EXPECT_EQ(mistakes(), 0);
}

// The tap only requests the video; the selection is reported from its result. A refused video must
// leave the answer tappable, or the player could never ask again.
TEST_F(LevelSelectionTest, AnAnswerBehindAVideoIsTakenOnlyWhenTheVideoPaysOut) {
    ads_testing::FakeAds* provider = nullptr;
    ads_testing::makeFacade(engine, true, &provider);
    SelectItem* item = answer({0, 0, 0}, true);
    item->needShowAds = true;
    begin();
    tap({0, 0, 0});
    EXPECT_THAT(provider->rewarded, testing::ElementsAre("Click More"));
    EXPECT_EQ(selects[0], 0);
    provider->finishVideo(false);  // closed early: not taken, the player may tap again
    EXPECT_EQ(selects[0], 0);
    tap({0, 0, 0});
    provider->finishVideo(true);
    EXPECT_EQ(selects[0], 1);
    runSeconds(1);
    EXPECT_TRUE(level->endLevel);

    item->interact = false;  // an inert answer asks for no video
    tap({0, 0, 0});
    // The two requests are those of the refused and the paid video; the last tap added none.
    EXPECT_EQ(provider->rewarded.size(), 2u);
}

// The stand-in ads pay out when their panel's "Close Ad" button is pressed: the
// press then in hand is on the UI, but it is the video's, not the answer's.
TEST_F(LevelSelectionTest, AVideoThatPaysOutDuringAPressOnTheUiStillTakesTheAnswer) {
    ads_testing::FakeAds* provider = nullptr;
    ads_testing::makeFacade(engine, true, &provider);
    SelectItem* item = answer({0, 0, 0}, true);
    item->needShowAds = true;
    begin();
    tap({0, 0, 0});
    // Well away from the answer's 0.5 radius, so this press cannot select the answer itself and
    // only the video can.
    uiButtonAt({2, 3, 0});
    const std::int64_t f = engine.frameCount() + 1;
    downAt(f, {2, 3, 0});
    // Stops with the press still held. The release is queued only after finishVideo, so the payout
    // arrives while IsClickOnUi is true, which the assert confirms first.
    runTo(f + 1);
    ASSERT_TRUE(GameManager::IsClickOnUi);
    provider->finishVideo(true);
    upAt(f + 1, {2, 3, 0});
    runTo(f + 2);
    EXPECT_EQ(selects[0], 1);
    runSeconds(1);
    EXPECT_TRUE(level->endLevel);
    EXPECT_EQ(mistakes(), 0);
}

// No video has to be finished here: the tap alone reports the answer.
TEST_F(LevelSelectionTest, WithAdsOffAnAnswerBehindAVideoIsTakenAtOnce) {
    ads_testing::makeFacade(engine, false);
    SelectItem* item = answer({0, 0, 0}, true);
    item->needShowAds = true;
    begin();
    tap({0, 0, 0});
    EXPECT_EQ(selects[0], 1);
}

// Fixture without a level, so the mistakes counted are the item's own. The item reacts to a
// release according to whether its check object is within reach: Thing's centre is 1 unit from
// Spot and, with a radius of 0.3, its nearest edge is 0.7 away.
class ItemDeselectTest : public PuzzleTest {
protected:
    ItemDeselectTest() {
        engine::GameObject& o = object("Spot", {0, 0, 0});
        deselect = o.addComponent<ItemDeselect>();
        deselect->isCorrect = true;
        deselect->isOnce = true;
        deselect->selectEvent.add([this](bool correct) { reports.push_back(correct); });
        engine::GameObject& thing = object("Thing", {1, 0, 0});
        thing.addComponent<engine::CircleCollider2D>()->setRadius(0.3f);
        deselect->check.reset(&thing);
        engine.tick();
    }
    // Taps far from both Spot and Thing, since the place of the release does not matter to the
    // item.
    void release() {
        const std::int64_t f = engine.frameCount() + 1;
        tapAt(f, {4, 4, 0});
        runTo(f + 2);
    }
    ItemDeselect* deselect = nullptr;
    std::vector<bool> reports;
};

// The report says correct and a mistake is counted all the same. It is one mistake, not the two of
// a wrong answer in a level, because no level judges it here.
TEST_F(ItemDeselectTest, ItCountsAMistakeWheneverItReactsEvenWhenCorrect) {
    release();
    EXPECT_EQ(mistakes(), 1);
    EXPECT_THAT(reports, testing::ElementsAre(true));
    EXPECT_FALSE(deselect->interact);
    release();  // isOnce: no second reaction
    EXPECT_EQ(mistakes(), 1);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ItemDeselectTest, TheThirdMistakeResetsTheCounter) {
    // With isOnce left on, the item would go inert after the first release and never reach the
    // third mistake.
    deselect->isOnce = false;
    release();
    release();
    EXPECT_EQ(mistakes(), 2);
    release();
    EXPECT_EQ(mistakes(), 0);
}

TEST_F(ItemDeselectTest, NothingHappensWhenTheCheckObjectIsOutOfReach) {
    // Less than the 0.7 units to Thing's nearest edge, so the same release that reacts with the
    // default radius finds nothing.
    deselect->radiusClick = 0.5f;
    release();
    EXPECT_EQ(mistakes(), 0);
    EXPECT_TRUE(reports.empty());
}

// The reach is measured from Spot plus offset, here (1, 0). A target centred 0.4 from that point
// fires the action and one 0.6 away does not; its collider is tiny so that its size hardly blurs
// the limit.
TEST_F(PuzzleTest, AnItemActionFiresOnEveryReleaseWithItsTargetInside) {
    engine::GameObject& spot = object("Spot", {0, 0, 0});
    auto* action = spot.addComponent<ItemAction>();
    action->offset = {1, 0, 0};
    int fired = 0;
    action->onCorrect.add([&] { ++fired; });
    engine::GameObject& target = object("Target", {1.4f, 0, 0});
    target.addComponent<engine::CircleCollider2D>()->setRadius(0.05f);
    action->target.reset(&target);
    engine.tick();
    // Two releases give two firings: unlike an isOnce item, the action does not go inert after the
    // first.
    for (int i = 0; i < 2; ++i) {
        const std::int64_t f = engine.frameCount() + 1;
        tapAt(f, {4, 4, 0});
        runTo(f + 2);
    }
    EXPECT_EQ(fired, 2);
    target.transform().setPosition({1.6f, 0, 0});
    const std::int64_t f = engine.frameCount() + 1;
    tapAt(f, {4, 4, 0});
    runTo(f + 2);
    EXPECT_EQ(fired, 2);
}

}  // namespace
}  // namespace puzzles_test
