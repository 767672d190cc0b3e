#pragma once
// Places the active children of its object in a grid of equal cells, row by
// row from the top-left corner, and (with fitHeight) makes its own rectangle
// as tall as the rows need, as a scroll view's content wants. Applied by the
// UI passes before they draw or ray cast.

#include "platform/engine/core/object.h"

namespace engine {

class Engine;

class GridLayout : public Component {
public:
    // Canvas units.
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    // Left, right, top, bottom.
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    // Cells per row; 0 fits as many as the width allows (at least one).
    int columns = 0;
    bool fitHeight = true;

    // Places the children now.
    void apply(Vec2 screenSize);
    // Applies every active grid of the engine, parents before children.
    static void applyAll(const Engine& engine, Vec2 screenSize);
};

}  // namespace engine
