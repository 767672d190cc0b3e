// The recycling list: only the rows in view exist, rows of any height stack
// from the content's top, and a row scrolled out is handed to the index that
// scrolls in (filled again), so the number of row objects stays that of a
// screenful.

#include "platform/engine/ui/ui_recycling_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "platform/engine/ui/ui_scroll_view.h"

using namespace engine;
using testing::ElementsAreArray;

namespace {

constexpr Vec2 kScreen{1080, 1920};

// Builds a canvas holding a view 800 by 400, with the scroll view and the list on the same object
// and the content as its child. A test sets heightItem, calls init with the row count and then
// scrollTo; the callbacks record what the list asks for.
class RecyclingListTest : public ::testing::Test {
protected:
    RecyclingListTest() {
        GameObject& canvas = eng.createObject("Canvas");
        canvas.addComponent<Canvas>();
        canvas.addComponent<RectTransform>();
        GameObject& view = eng.createChild(canvas, "View");
        auto* viewRect = view.addComponent<RectTransform>();
        viewRect->setSizeDelta({800, 400});
        scroll = view.addComponent<ScrollView>();
        GameObject& contentObject = eng.createChild(view, "Content");
        content = contentObject.addComponent<RectTransform>();
        scroll->setContent(content);
        list = view.addComponent<RecyclingList>();
        // Narrower than the view's 800, so a test can tell that a row's width comes from this
        // callback.
        list->widthItem = [](int) { return 700; };
        list->makeItem = [this](GameObject& parent) {
            GameObject& row = eng.createChild(parent, "Row");
            row.addComponent<RectTransform>();
            // Counts objects created, not rows shown, so a reused row leaves it unchanged.
            ++made;
            return &row;
        };
        list->fillItem = [this](int index, GameObject& row) {
            fills.push_back(index);
            shownBy[&row] = index;
        };
    }
    // Indices come out in the order of the list's own container, and the matchers used on them
    // check order too.
    std::vector<int> visible() const {
        std::vector<int> out;
        for (auto& [index, row] : list->visibleRows()) out.push_back(index);
        return out;
    }
    // A positive y lifts the content, which brings later rows into view. The rows are brought up
    // to date by refresh, so moving the content alone is not enough.
    void scrollTo(float y) {
        content->setAnchoredPosition({0, y});
        list->refresh(kScreen);
    }

    Engine eng;
    ScrollView* scroll = nullptr;
    RectTransform* content = nullptr;
    RecyclingList* list = nullptr;
    int made = 0;
    std::vector<int> fills;
    // The index each row object was last filled for.
    std::map<GameObject*, int> shownBy;
};

struct ViewCase {
    const char* name;
    float scrolled;
    std::vector<int> rows;
};

class RecyclingViewTest : public RecyclingListTest, public testing::WithParamInterface<ViewCase> {};

TEST_P(RecyclingViewTest, OnlyTheRowsInViewExist) {
    list->heightItem = [](int) { return 150; };
    list->init(30);
    scrollTo(GetParam().scrolled);
    EXPECT_THAT(visible(), ElementsAreArray(GetParam().rows));
    EXPECT_FLOAT_EQ(list->contentHeight(), 30 * 150);
    EXPECT_FLOAT_EQ(content->size(kScreen).y, 30 * 150);
}

// The view is 400 high and the rows 150. Scrolled by 100 it covers 100 to 500, cutting row 0 (0 to
// 150) and row 3 (450 to 600). Scrolled by 150, row 0 ends exactly at the view's top and does not
// count as in view.
INSTANTIATE_TEST_SUITE_P(
    Scroll, RecyclingViewTest,
    testing::Values(ViewCase{"Top", 0, {0, 1, 2}}, ViewCase{"PartRowsAtBothEdges", 100, {0, 1, 2, 3}},
                    ViewCase{"RowEdgeOnTheViewTop", 150, {1, 2, 3}},
                    ViewCase{"Bottom", 30 * 150 - 400, {27, 28, 29}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecyclingListTest, RowsOfDifferentHeightsStackFromTheTop) {
    list->heightItem = [](int index) { return index % 2 ? 100 : 250; };
    list->init(6);
    scrollTo(0);
    // Row 2 spans 350 to 600, so it is cut by the view's bottom at 400 but still exists.
    EXPECT_THAT(visible(), ElementsAreArray({0, 1, 2}));
    EXPECT_FLOAT_EQ(list->rowTop(3), 250 + 100 + 250);
    RectTransform* second = list->visibleRows().at(1)->getComponent<RectTransform>();
    EXPECT_FLOAT_EQ(second->anchoredPosition().y, -250);
    EXPECT_FLOAT_EQ(second->size(kScreen).y, 100);
    EXPECT_FLOAT_EQ(second->size(kScreen).x, 700);
}

TEST_F(RecyclingListTest, ARowScrolledOutIsFilledAgainForTheIndexScrollingIn) {
    list->heightItem = [](int) { return 150; };
    list->init(100);
    scrollTo(0);
    // Steps of 37 are smaller than a row, so rows leave and enter one at a time. The last stop is
    // 3996, where the view covers 3996 to 4396, which is rows 26 to 29.
    for (float y = 0; y <= 4000; y += 37) scrollTo(y);
    EXPECT_LE(made, 5) << "one screenful of rows and the one half in view";
    EXPECT_THAT(visible(), ElementsAreArray({26, 27, 28, 29}));
    // A row moved to a new index without being filled again would still carry its old index here.
    for (auto& [index, row] : list->visibleRows()) EXPECT_EQ(shownBy[row.get()], index);

    // Back at the top the same objects show the first rows again.
    fills.clear();
    scrollTo(0);
    EXPECT_THAT(fills, ElementsAreArray({0, 1, 2}));
    EXPECT_LE(made, 5);
}

TEST_F(RecyclingListTest, InitFillsTheRowsInViewAgain) {
    list->heightItem = [](int) { return 150; };
    list->init(10);
    scrollTo(0);
    fills.clear();
    // Rows 0 and 1 were already showing, yet they must be filled again, since their data may have
    // changed.
    list->init(2);
    list->refresh(kScreen);
    EXPECT_THAT(fills, ElementsAreArray({0, 1}));
    EXPECT_THAT(visible(), ElementsAreArray({0, 1}));
    // The three objects from the first pass serve the two rows, and no new one is made.
    EXPECT_EQ(made, 3);
}

}  // namespace
