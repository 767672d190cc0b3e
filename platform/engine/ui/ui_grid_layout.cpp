/*
 * Lays the children out by writing their anchors, size and anchored position, then writes the
 * height the rows need into the grid's own sizeDelta. applyAll runs outer grids before nested
 * ones, because a nested grid works from its own size, which the outer grid may just have set.
 */
#include "platform/engine/ui/ui_grid_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/ui_rect_transform.h"

namespace engine {

void GridLayout::apply(Vec2 screenSize) {
    auto* own = gameObject().getComponent<RectTransform>();
    if (!own) return;
    std::vector<RectTransform*> cells;
    for (auto& child : gameObject().children())
        if (child->activeSelf() && child->isAlive())
            if (auto* rt = child->getComponent<RectTransform>()) cells.push_back(rt);

    int perRow = columns;
    if (perRow <= 0) {
        float inner = own->size(screenSize).x - paddingLeft - paddingRight;
        // n cells have only n - 1 gaps, so one gap is added before dividing: width 320, cells 100
        // and spacing 10 give 330 / 110 = 3.
        perRow = std::max(1, static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x))));
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        int col = static_cast<int>(i) % perRow, row = static_cast<int>(i) / perRow;
        RectTransform* rt = cells[i];
        rt->setAnchors({0, 1}, {0, 1});
        rt->setSizeDelta(cellSize);
        Vec2 p = rt->pivot();
        // y runs negative downwards from the top edge. The pivot terms keep the cell's corner on
        // the grid whatever its pivot.
        rt->setAnchoredPosition({paddingLeft + col * (cellSize.x + spacing.x) + cellSize.x * p.x,
                                 -(paddingTop + row * (cellSize.y + spacing.y) + cellSize.y * (1 - p.y))});
    }
    if (fitHeight) {
        // Rounds up: 7 cells at 3 per row give (7 + 2) / 3 = 3 rows.
        int rows = cells.empty() ? 0 : (static_cast<int>(cells.size()) + perRow - 1) / perRow;
        float h = paddingTop + paddingBottom + rows * cellSize.y + std::max(rows - 1, 0) * spacing.y;
        Vec2 span = own->parentSize(screenSize);
        Vec2 delta = own->sizeDelta();
        // The anchors' span is taken off because size() adds it back.
        own->setSizeDelta({delta.x, h - span.y * (own->anchorMax().y - own->anchorMin().y)});
    }
}

void GridLayout::applyAll(const Engine& engine, Vec2 screenSize) {
    auto grids = engine.findObjectsOfType<GridLayout>();
    auto depth = [](const GridLayout* g) {
        int d = 0;
        for (const GameObject* o = g->gameObject().parent(); o; o = o->parent()) ++d;
        return d;
    };
    std::stable_sort(grids.begin(), grids.end(),
                     [&](const GridLayout* a, const GridLayout* b) { return depth(a) < depth(b); });
    for (GridLayout* g : grids)
        if (g->isAlive() && g->enabled()) g->apply(screenSize);
}

}  // namespace engine
