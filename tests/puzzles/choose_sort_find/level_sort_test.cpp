// Sort levels: the preview shows the row and lights it arrow by arrow (1 s,
// 0.5 s per arrow, 1 s), then the buttons take taps against the next arrow of
// the row; a wrong tap shows the cross, clears the row and replays the
// preview; the whole row wins 0.75 s after its last tap.

#include "puzzles/choose_sort_find/level_sort.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/loading.h"
#include "core/observer.h"
#include "core/observer_name.h"
#include "platform/engine/assets/object_template.h"
#include "puzzles/puzzle_fixture.h"

namespace puzzles_test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class LevelSortTest : public PuzzleTest {
protected:
    // Where each button sits: UP above DOWN, LEFT and RIGHT either side.
    static engine::Vec3 buttonAt(SortType type) {
        switch (type) {
            case SortType::UP:
                return {0, -1.5f, 0};
            case SortType::DOWN:
                return {0, -3.5f, 0};
            case SortType::LEFT:
                return {-1.5f, -2.5f, 0};
            case SortType::RIGHT:
                return {1.5f, -2.5f, 0};
        }
        return {};
    }

    // A level with the answer row `row` (arrows along y = 2.5, each with a ring
    // and, when asked, a collider of its own), the four buttons, one hint per
    // row position and the cross. No frame has run yet.
    void build(const std::vector<SortType>& row, bool rowColliders = false) {
        root = &engine.createObject("Level");
        level = root->addComponent<LevelSort>();
        for (std::size_t i = 0; i < row.size(); ++i) {
            engine::GameObject& o = object("Arrow" + std::to_string(i),
                                           {-1.5f + 1.5f * static_cast<float>(i), 2.5f, 0}, root);
            // Wired while asleep, as the asset reader does, so that it wakes with its ring.
            o.setActive(false);
            auto* arrow = o.addComponent<ItemSortArrow>();
            arrow->sortType = row[i];
            arrow->circleLight.reset(
                object("Light", {}, &o).addComponent<engine::SpriteRenderer>());
            if (rowColliders) {
                auto* c = o.addComponent<engine::CircleCollider2D>();
                c->setRadius(0.5f);
                arrow->collider2D.reset(c);
            }
            o.setActive(true);
            level->choose.emplace_back(arrow);
            engine::GameObject& hint = object("Hint" + std::to_string(i), {}, root);
            hint.setActive(false);
            level->hints.emplace_back(&hint);
        }
        for (SortType type : {SortType::UP, SortType::DOWN, SortType::LEFT, SortType::RIGHT}) {
            engine::GameObject& o =
                object(std::string("Button") + SortTypeName(type), buttonAt(type), root);
            auto* c = o.addComponent<engine::CircleCollider2D>();
            c->setRadius(0.4f);
            auto* button = o.addComponent<ItemSortArrow>();
            button->sortType = type;
            button->collider2D.reset(c);
            level->option.emplace_back(button);
        }
        engine::GameObject& cross = object("cross", {0, 0.5f, 0}, root);
        level->falseIcon.reset(cross.addComponent<engine::SpriteRenderer>());
    }
    // Builds, then plays the first preview through; the buttons are up.
    void buildAndAnswer(const std::vector<SortType>& row) {
        build(row);
        runSeconds(LevelSort::kPreviewLead + LevelSort::kPreviewStep * row.size() +
                   LevelSort::kPreviewTail + 0.1);
        ASSERT_TRUE(buttonsShown());
    }

    void tapButton(SortType type) {
        const std::int64_t f = engine.frameCount() + 1;
        tapAt(f, buttonAt(type));
        runTo(f + 1);
    }
    bool buttonsShown() const {
        return std::all_of(level->option.begin(), level->option.end(),
                           [](const auto& b) { return b->gameObject().activeSelf(); });
    }
    std::vector<bool> rowShown() const {
        std::vector<bool> out;
        for (const auto& a : level->choose) out.push_back(a->gameObject().activeSelf());
        return out;
    }
    // The index of the one lit row arrow, -1 for none, -2 for several.
    int lit() const {
        int at = -1;
        for (std::size_t i = 0; i < level->choose.size(); ++i)
            if (level->choose[i]->circleLight->enabled()) at = at == -1 ? static_cast<int>(i) : -2;
        return at;
    }
    std::vector<bool> hintsShown() const {
        std::vector<bool> out;
        for (const auto& h : level->hints) out.push_back(h->activeSelf());
        return out;
    }
    bool crossShown() const { return level->falseIcon->gameObject().activeSelf(); }
    int clips(const std::string& name) const {
        const auto all = effects();
        return static_cast<int>(std::count(all.begin(), all.end(), name));
    }
    double now() const { return engine.time().timeAsDouble(); }

    engine::GameObject* root = nullptr;
    LevelSort* level = nullptr;
};

// The first preview, second by second, for a row of three: 1 + 3 × 0.5 + 1 = 3.5 s.
TEST_F(LevelSortTest, ARowOfThreePreviewsForThreeAndAHalfSecondsBeforeTheButtonsShow) {
    build({SortType::UP, SortType::LEFT, SortType::DOWN});
    struct Moment {
        double at;
        int lit;
        bool rowShown;
        bool buttonsShown;
    };
    const Moment moments[] = {
        {0.9, -1, true, true},  // as authored until the lead ends
        {1.1, 0, true, false},  {1.6, 1, true, false},
        {2.1, 2, true, false},  {3.4, 2, true, false},  // the last arrow stays lit
        {3.6, -1, false, true},
    };
    // The rings are on as built; the arrows put them out when they wake.
    engine.tick();
    const double begun = now();
    EXPECT_EQ(lit(), -1);
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        while (now() - begun < m.at) engine.tick();
        EXPECT_EQ(lit(), m.lit);
        EXPECT_EQ(rowShown(), std::vector<bool>(3, m.rowShown));
        EXPECT_EQ(buttonsShown(), m.buttonsShown);
        EXPECT_EQ(level->previewing(), m.at < 3.5);
    }
}

// Taps against the row, judged one by one.
struct TapCase {
    const char* name;
    std::vector<SortType> row;
    std::vector<SortType> taps;
    std::vector<bool> rowShown;
    int mistakes;
    int correctClips;
    bool won;
};

void PrintTo(const TapCase& k, std::ostream* os) {
    *os << k.name;
}

class SortTapTest : public LevelSortTest, public testing::WithParamInterface<TapCase> {};

TEST_P(SortTapTest, EachTapIsJudgedAgainstTheNextArrowOfTheRow) {
    const TapCase& k = GetParam();
    buildAndAnswer(k.row);
    for (SortType t : k.taps) tapButton(t);
    EXPECT_EQ(rowShown(), k.rowShown);
    EXPECT_EQ(mistakes(), k.mistakes);
    EXPECT_EQ(clips("correct"), k.correctClips);
    EXPECT_EQ(clips("wrong"), k.mistakes);
    EXPECT_EQ(crossShown(), k.mistakes > 0);
    EXPECT_EQ(level->isPreview, k.mistakes > 0);
    runSeconds(LevelSort::kWinDelay + 0.05);
    EXPECT_EQ(level->isWin, k.won);
    EXPECT_EQ(level->endLevel, k.won);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, SortTapTest,
    testing::Values(TapCase{"TheRightButtonShowsTheNextArrow",
                            {SortType::UP, SortType::LEFT, SortType::DOWN},
                            {SortType::UP},
                            {true, false, false},
                            0,
                            1,
                            false},
                    TapCase{"AButtonOfALaterArrowIsWrong",
                            {SortType::UP, SortType::LEFT, SortType::DOWN},
                            {SortType::LEFT},
                            {false, false, false},
                            1,
                            0,
                            false},
                    TapCase{"AWrongTapClearsWhatWasReproduced",
                            {SortType::UP, SortType::LEFT, SortType::DOWN},
                            {SortType::UP, SortType::DOWN},
                            {false, false, false},
                            1,
                            1,
                            false},
                    TapCase{"ARepeatedDirectionTakesTwoTapsOfTheSameButton",
                            {SortType::UP, SortType::UP, SortType::LEFT},
                            {SortType::UP, SortType::UP},
                            {true, true, false},
                            0,
                            2,
                            false},
                    TapCase{"TheWholeRowWins",
                            {SortType::RIGHT, SortType::RIGHT},
                            {SortType::RIGHT, SortType::RIGHT},
                            {true, true},
                            0,
                            2,
                            true},
                    // The cross is up and the buttons dead: the second wrong tap is nothing.
                    TapCase{"TapsUnderTheCrossAreIgnored",
                            {SortType::UP},
                            {SortType::DOWN, SortType::DOWN},
                            {false},
                            1,
                            0,
                            false}),
    [](const testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

TEST_F(LevelSortTest, AWrongTapShowsTheCrossForASecondThenReplaysThePreviewFromTheStart) {
    buildAndAnswer({SortType::UP, SortType::LEFT});
    tapButton(SortType::UP);
    tapButton(SortType::RIGHT);
    const double wrongAt = now();
    auto runTill = [&](double after) {
        while (now() - wrongAt < after) engine.tick();
    };
    EXPECT_TRUE(crossShown());
    EXPECT_TRUE(buttonsShown());  // shown, but no longer answering
    runTill(0.5);
    tapButton(SortType::UP);
    EXPECT_EQ(rowShown(), (std::vector<bool>{false, false}));
    runTill(1.1);
    EXPECT_FALSE(crossShown());
    EXPECT_EQ(level->falseIcon->transform().localScale(), (engine::Vec3{1, 1, 0}));
    EXPECT_FALSE(buttonsShown());
    EXPECT_TRUE(level->isPreview);
    runTill(2.2);  // the replay's lead is over: the row shows, its first arrow lit
    EXPECT_EQ(rowShown(), (std::vector<bool>{true, true}));
    EXPECT_EQ(lit(), 0);
    tapButton(SortType::UP);  // no answer during the preview
    runTill(4.1);
    EXPECT_TRUE(buttonsShown());
    EXPECT_FALSE(level->isPreview);
    EXPECT_EQ(rowShown(), (std::vector<bool>{false, false}));
    tapButton(SortType::UP);
    tapButton(SortType::LEFT);
    runSeconds(LevelSort::kWinDelay + 0.05);
    EXPECT_TRUE(level->isWin);
    EXPECT_EQ(mistakes(), 1);  // one for the wrong tap, none for the taps it absorbed
    EXPECT_EQ(clips("correct"), 3);
}

// What a tap is not: the preview shows the row but takes no answer, even from
// buttons left showing before it begins or from arrows of the row with
// colliders of their own; nor does a row arrow answer later.
TEST_F(LevelSortTest, NeitherThePreviewNorTheRowTakesAnswers) {
    build({SortType::UP, SortType::DOWN}, true);
    runSeconds(0.5);
    tapButton(SortType::UP);  // the buttons are still as authored
    runSeconds(0.7);
    ASSERT_EQ(lit(), 0);
    tapAt(engine.frameCount() + 1, level->choose[0]->transform().position());  // the lit UP arrow
    runSeconds(2.5);
    ASSERT_TRUE(buttonsShown());
    EXPECT_EQ(rowShown(), (std::vector<bool>{false, false}));
    EXPECT_FALSE(level->choose[0]->done);
    EXPECT_EQ(mistakes(), 0);
    tapButton(SortType::UP);
    tapAt(engine.frameCount() + 1,
          level->choose[0]->transform().position());  // UP again, on the row
    runSeconds(0.1);
    EXPECT_EQ(rowShown(), (std::vector<bool>{true, false}));
    EXPECT_EQ(mistakes(), 0);
    EXPECT_EQ(clips("correct"), 1);
}

// After the last right tap nothing is taken, and the win comes 0.75 s later,
// whether or not a press that began on the UI is held at that moment.
class SortWinTest : public LevelSortTest, public testing::WithParamInterface<bool> {};

TEST_P(SortWinTest, TheLevelCompletesThreeQuartersOfASecondAfterTheLastTap) {
    const bool uiPressHeld = GetParam();
    if (uiPressHeld) uiButtonAt({0, 4, 0});
    buildAndAnswer({SortType::LEFT, SortType::RIGHT});
    tapButton(SortType::LEFT);
    tapButton(SortType::RIGHT);
    const double lastTap = now();
    EXPECT_EQ(rowShown(), (std::vector<bool>{true, true}));
    tapButton(SortType::UP);  // would be wrong: the buttons are dead now
    tapButton(SortType::RIGHT);
    if (uiPressHeld) downAt(engine.frameCount() + 1, {0, 4, 0});
    while (now() - lastTap < 0.7) engine.tick();
    EXPECT_FALSE(level->isWin);
    EXPECT_FALSE(level->endLevel);
    while (now() - lastTap < 0.8) engine.tick();
    EXPECT_TRUE(level->isWin);
    EXPECT_TRUE(level->endLevel);
    EXPECT_EQ(mistakes(), 0);
    EXPECT_EQ(clips("correct"), 2);
    EXPECT_THAT(effects(), testing::IsSupersetOf({"clap", "levelComplete"}));
    EXPECT_EQ(rowShown(), (std::vector<bool>{false, false}));
    EXPECT_FALSE(buttonsShown());
}

INSTANTIATE_TEST_SUITE_P(Win, SortWinTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithAUiPressHeld" : "WithNoPress";
                         });

// The hint bought during the first preview shows at once; bought during a
// replayed one it waits for that preview's end. Either way it then stands on
// the next row position, moving on when the pointer is released after a right tap.
struct HintCase {
    const char* name;
    bool afterWrongTap;
    bool shownAtOnce;
};

void PrintTo(const HintCase& k, std::ostream* os) {
    *os << k.name;
}

class SortHintTest : public LevelSortTest, public testing::WithParamInterface<HintCase> {};

TEST_P(SortHintTest, TheHintStandsOnTheNextRowPosition) {
    const HintCase& k = GetParam();
    build({SortType::UP, SortType::LEFT, SortType::DOWN});
    if (k.afterWrongTap) {
        runSeconds(3.6);
        tapButton(SortType::DOWN);
        runSeconds(2);  // the cross is gone, the replay lights the row
    } else {
        runSeconds(1.7);
    }
    ASSERT_TRUE(level->previewing());
    level->ShowHint();
    EXPECT_EQ(hintsShown(), (std::vector<bool>{k.shownAtOnce, false, false}));
    EXPECT_TRUE(level->isShowHint);
    EXPECT_FALSE(
        level->LevelBase::isShowHint);  // the mistake counter still points at the hint button
    runSeconds(3);
    ASSERT_FALSE(level->previewing());
    EXPECT_EQ(hintsShown(), (std::vector<bool>{true, false, false}));
    tapButton(SortType::UP);
    EXPECT_EQ(hintsShown(), (std::vector<bool>{false, true, false}));
    tapButton(SortType::LEFT);
    EXPECT_EQ(hintsShown(), (std::vector<bool>{false, false, true}));
    tapButton(SortType::DOWN);
    EXPECT_EQ(hintsShown(), (std::vector<bool>{false, false, false}));
}

INSTANTIATE_TEST_SUITE_P(Hints, SortHintTest,
                         testing::Values(HintCase{"BoughtDuringTheFirstPreview", false, true},
                                         HintCase{"BoughtDuringAReplayedPreview", true, false}),
                         [](const testing::TestParamInfo<HintCase>& info) {
                             return std::string(info.param.name);
                         });

// When the preview starts: at once with no loading screen or with one that has
// already announced its end; otherwise on "END_LOADING", once.
enum class Screen { None, Loading, Ended };

void PrintTo(Screen screen, std::ostream* os) {
    *os << (screen == Screen::None      ? "no loading screen"
            : screen == Screen::Loading ? "loading"
                                        : "ended");
}

class SortStartTest : public LevelSortTest, public testing::WithParamInterface<Screen> {};

TEST_P(SortStartTest, ThePreviewWaitsOnlyForALoadingScreenStillLoading) {
    const Screen screen = GetParam();
    if (screen != Screen::None) {
        auto* loading = engine.createObject("Loading").addComponent<Loading>();
        if (screen == Screen::Ended) {
            loading->Invoke(0);
            runSeconds(7.2);
            ASSERT_TRUE(loading->ended());
        }
    }
    build({SortType::UP});
    runSeconds(0.2);
    EXPECT_EQ(level->previewing(), screen != Screen::Loading);
    EXPECT_FALSE(crossShown());
    if (screen == Screen::Loading) {
        runSeconds(5);
        EXPECT_FALSE(level->previewing());
        EXPECT_TRUE(buttonsShown());  // still as authored
        Observer::Instance().Notify(ObserverName::END_LOADING);
        EXPECT_TRUE(level->previewing());
    }
    runSeconds(2.6);
    ASSERT_FALSE(level->previewing());
    tapButton(SortType::UP);
    EXPECT_TRUE(level->choose[0]->done);
    // A later announcement does not replay the preview over the answer.
    Observer::Instance().Notify(ObserverName::END_LOADING);
    EXPECT_FALSE(level->previewing());
    runSeconds(1);
    EXPECT_TRUE(level->isWin);
}

INSTANTIATE_TEST_SUITE_P(Start, SortStartTest,
                         testing::Values(Screen::None, Screen::Loading, Screen::Ended),
                         [](const testing::TestParamInfo<Screen>& info) {
                             switch (info.param) {
                                 case Screen::None:
                                     return "NoLoadingScreen";
                                 case Screen::Loading:
                                     return "ALoadingScreen";
                                 case Screen::Ended:
                                     return "ALoadingScreenThatHasEnded";
                             }
                             return "";
                         });

TEST_F(LevelSortTest, ARowArrowNoButtonCanAnswerIsLogged) {
    build({SortType::UP, SortType::LEFT});
    level->option.erase(level->option.begin() + 2);  // the LEFT button
    engine.tick();
    EXPECT_THAT(messages(engine::LogLevel::Error),
                ElementsAre(HasSubstr(
                    "Level: LevelSort: choose[1] is LEFT and no button of option stands for it")));
}

// Sort fields as a level file writes them.
std::string sortLevel(const std::string& fields) {
    return R"({"objects": [{"name": "Level9", "components": [{"type": "LevelSort", )" + fields +
           R"(}],
      "children": [
        {"name": "Up", "components": [{"type": "CircleCollider2D", "id": "upHit", "radius": 0.4},
                                      {"type": "ItemSortArrow", "id": "up", "sortType": "UP",
                                       "collider2D": {"ref": "upHit"}, "circleLight": {"ref": "ring"}}]},
        {"name": "Down", "components": [{"type": "ItemSortArrow", "id": "down", "sortType": "DOWN"}]},
        {"name": "Ring", "components": [{"type": "SpriteRenderer", "id": "ring"}]},
        {"name": "Hint", "id": "hint"},
        {"name": "cross", "components": [{"type": "SpriteRenderer", "id": "cross"}]}]}]})";
}

TEST_F(LevelSortTest, EverySortFieldIsReadFromAFile) {
    auto parsed = engine::ObjectTemplate::parse(
        sortLevel(
            R"("choose": [{"ref": "up"}, {"ref": "down"}], "option": [{"ref": "down"}, {"ref": "up"}],
                     "hints": [{"ref": "hint"}, null], "radiusClick": 0.3, "falseIcon": {"ref": "cross"},
                     "winData": {"winAction": [{"target": "hint", "op": "SetActive", "arg": false}]})"),
        "Level9.json", registry);
    ASSERT_TRUE(parsed.value) << parsed.error;
    auto* sort = parsed.value->instantiate(engine).getComponent<LevelSort>();
    ASSERT_EQ(sort->choose.size(), 2u);
    EXPECT_EQ(sort->choose[0]->sortType, SortType::UP);
    EXPECT_EQ(sort->choose[1]->sortType, SortType::DOWN);
    EXPECT_EQ(sort->option[0].get(), sort->choose[1].get());
    EXPECT_EQ(sort->choose[0]->collider2D->gameObject().name(), "Up");
    EXPECT_EQ(sort->choose[0]->circleLight->gameObject().name(), "Ring");
    EXPECT_FALSE(sort->choose[0]->circleLight->enabled());  // the ring starts off
    ASSERT_EQ(sort->hints.size(), 2u);
    EXPECT_EQ(sort->hints[0]->name(), "Hint");
    EXPECT_FALSE(sort->hints[1]);
    EXPECT_FLOAT_EQ(sort->radiusClick, 0.3f);
    EXPECT_EQ(sort->winData.winAction.size(), 1u);
}

struct BadSort {
    const char* name;
    const char* fields;
    const char* error;
};

void PrintTo(const BadSort& k, std::ostream* os) {
    *os << k.name;
}

class BadSortTest : public LevelSortTest, public testing::WithParamInterface<BadSort> {};

TEST_P(BadSortTest, IsRefusedNamingTheFileAndTheField) {
    const BadSort& k = GetParam();
    auto parsed = engine::ObjectTemplate::parse(sortLevel(k.fields), "Level9.json", registry);
    EXPECT_FALSE(parsed.value);
    EXPECT_THAT(parsed.error,
                HasSubstr(std::string("Level9.json: objects[0].components[") + k.error));
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadSortTest,
    testing::Values(
        BadSort{"NoRow", R"("falseIcon": {"ref": "cross"}, "option": [{"ref": "up"}])",
                "0].choose: needs at least one arrow"},
        BadSort{"AnEmptyRow",
                R"("falseIcon": {"ref": "cross"}, "choose": [], "option": [{"ref": "up"}])",
                "0].choose: needs at least one arrow"},
        BadSort{
            "ARowEntryNamingNothing",
            R"("falseIcon": {"ref": "cross"}, "choose": [{"ref": "up"}, null], "option": [{"ref": "up"}], "hints": [null, null])",
            "0].choose[1]: names no arrow"},
        BadSort{"NoButtons",
                R"("falseIcon": {"ref": "cross"}, "choose": [{"ref": "up"}], "hints": [null])",
                "0].option: needs at least one button"},
        BadSort{
            "FewerHintsThanArrows",
            R"("falseIcon": {"ref": "cross"}, "choose": [{"ref": "up"}, {"ref": "down"}], "option": [{"ref": "up"}], "hints": [null])",
            "0].hints: 1 entries for the 2 arrows of choose"},
        BadSort{"NoCross",
                R"("choose": [{"ref": "up"}], "option": [{"ref": "up"}], "hints": [null])",
                "0].falseIcon: a sort level needs the cross it shows on every wrong tap"},
        BadSort{
            "ANonPositiveTapRadius",
            R"("falseIcon": {"ref": "cross"}, "choose": [{"ref": "up"}], "option": [{"ref": "up"}], "hints": [null], "radiusClick": 0)",
            "0].radiusClick: must be more than 0"},
        BadSort{
            "ARowEntryThatIsNoArrow",
            R"("falseIcon": {"ref": "cross"}, "choose": [{"ref": "hint"}], "option": [{"ref": "up"}], "hints": [null])",
            "0].choose[0]"},
        BadSort{
            "AnUnknownDirection",
            R"("falseIcon": {"ref": "cross"}, "choose": [{"ref": "up"}], "option": [{"ref": "up"}], "hints": [null]}, {"type": "ItemSortArrow", "sortType": "Up")",
            "1].sortType: unknown SortType 'Up'"}),
    [](const testing::TestParamInfo<BadSort>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace puzzles_test
