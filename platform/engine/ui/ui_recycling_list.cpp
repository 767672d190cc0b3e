/*
 * Keeps the running sum of the row heights in tops_ and searches it for the rows in view. Row
 * objects move between shown_, keyed by index, and pool_: refresh first returns the rows that left
 * the view, then takes and fills rows for the indices that came in. init must run before rows can
 * appear, and again when the count or a row's size changes, since heightItem and widthItem are
 * asked only there.
 */
#include "platform/engine/ui/ui_recycling_list.h"

#include <algorithm>

#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/ui_scroll_view.h"

namespace engine {

void RecyclingList::init(int count) {
    count_ = std::max(count, 0);
    // One entry more than there are rows, so row i spans tops_[i] to tops_[i + 1]: heights 50, 80,
    // 20 give 0, 50, 130, 150.
    tops_.assign(static_cast<std::size_t>(count_) + 1, 0);
    widths_.assign(static_cast<std::size_t>(count_), 0);
    for (int i = 0; i < count_; ++i) {
        // Negative heights count as 0, which keeps tops_ ascending as the binary searches need.
        const float h = heightItem ? static_cast<float>(std::max(heightItem(i), 0)) : 0;
        tops_[static_cast<std::size_t>(i) + 1] = tops_[static_cast<std::size_t>(i)] + h;
        widths_[static_cast<std::size_t>(i)] = widthItem ? static_cast<float>(widthItem(i)) : 0;
    }
    // Every row goes back to the pool; the next refresh fills the rows in view anew.
    for (auto& [index, row] : shown_) {
        if (GameObject* r = row.get()) {
            r->setActive(false);
            pool_.push_back(row);
        }
    }
    shown_.clear();
}

float RecyclingList::rowTop(int index) const {
    if (index < 0 || index >= count_) return 0;
    return tops_[static_cast<std::size_t>(index)];
}

RectTransform* RecyclingList::contentRect() const {
    auto* view = gameObject().getComponent<ScrollView>();
    return view ? view->content() : nullptr;
}

RectTransform* RecyclingList::viewportRect() const {
    auto* view = gameObject().getComponent<ScrollView>();
    return view ? view->viewport() : gameObject().getComponent<RectTransform>();
}

GameObject* RecyclingList::takeRow(GameObject& content) {
    // Pooled references whose object is gone are dropped until a live row turns up.
    while (!pool_.empty()) {
        Ref<GameObject> row = pool_.back();
        pool_.pop_back();
        if (GameObject* r = row.get()) {
            r->setActive(true);
            return r;
        }
    }
    if (makeItem) return makeItem(content);
    if (failed_) return nullptr;
    auto* assets = engine().service<Assets>();
    InstantiateOptions options;
    options.parent = &content;
    options.cloneNames = false;
    GameObject* row = assets && !itemPrefab.empty() ? assets->instantiate(itemPrefab, options) : nullptr;
    if (!row) {
        // Said once: the list stays empty rather than trying every frame.
        logError("RecyclingList on " + gameObject().name() + ": no row could be made from '" +
                 itemPrefab + "'");
        // Stops further prefab attempts; pooled rows are still handed out.
        failed_ = true;
    }
    return row;
}

void RecyclingList::refresh(Vec2 screen) {
    RectTransform* content = contentRect();
    RectTransform* viewport = viewportRect();
    if (!content || !viewport) return;

    float widest = 0;
    for (float w : widths_) widest = std::max(widest, w);
    // With top-left anchors and pivot, the content's anchored y is the distance scrolled, and a
    // row's y is simply minus its top.
    content->setAnchors({0, 1}, {0, 1});
    content->setPivot({0, 1});
    content->setSizeDelta({std::max(widest, viewport->size(screen).x), contentHeight()});

    // How far the content's top has moved above the viewport's top.
    const float scrolled = std::max(content->anchoredPosition().y, 0.0f);
    const float viewHeight = viewport->size(screen).y;
    int first = 0, last = -1;
    if (count_ > 0) {
        // First row whose bottom is below the viewport's top; last whose top is above its bottom.
        auto below = std::upper_bound(tops_.begin() + 1, tops_.end(), scrolled);
        // With tops 0, 50, 130, 150, scrolled 60 and a view 50 high, the first bottom past 60 is
        // entry 2, so first is 1; the first top at or past 110 is also entry 2, so last is 1.
        first = static_cast<int>(below - tops_.begin()) - 1;
        auto above = std::lower_bound(tops_.begin(), tops_.end() - 1, scrolled + viewHeight);
        last = static_cast<int>(above - tops_.begin()) - 1;
        // Scrolled past the end, the search gives count_, which is held to the last row.
        first = std::clamp(first, 0, count_ - 1);
        last = std::clamp(last, -1, count_ - 1);
    }

    // Runs before the fill loop so that rows leaving the view can be reused in the same pass.
    for (auto it = shown_.begin(); it != shown_.end();) {
        GameObject* row = it->second.get();
        if (!row || it->first < first || it->first > last) {
            if (row) {
                row->setActive(false);
                pool_.push_back(it->second);
            }
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        // A row still in view is neither moved nor filled again.
        if (shown_.count(i)) continue;
        GameObject* row = takeRow(content->gameObject());
        if (!row) return;
        shown_[i] = Ref<GameObject>(row);
        if (auto* rt = row->getComponent<RectTransform>()) {
            rt->setAnchors({0, 1}, {0, 1});
            rt->setPivot({0, 1});
            rt->setSizeDelta({widths_[static_cast<std::size_t>(i)],
                              tops_[static_cast<std::size_t>(i) + 1] - tops_[static_cast<std::size_t>(i)]});
            rt->setAnchoredPosition({0, -tops_[static_cast<std::size_t>(i)]});
        }
        if (fillItem) fillItem(i, *row);
    }
}

void RecyclingList::lateUpdate() {
    Screen& s = Screen::of(engine());
    refresh({static_cast<float>(s.width()), static_cast<float>(s.height())});
}

}  // namespace engine
