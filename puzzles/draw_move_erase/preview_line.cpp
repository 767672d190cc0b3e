/*
 * Sets the texture scale once in awake() and slides the offset on each update.
 */
#include "puzzles/draw_move_erase/preview_line.h"

#include "platform/engine/core/engine.h"

void PreviewLine::awake() {
    preview.reset(getComponent<engine::LineRenderer>());
    // The width divides: 0.25 gives a scale of 4, zero is skipped.
    engine::LineRenderer* line = preview.get();
    if (line && line->startWidth() > 0)
        line->material().mainTextureScale = {1.0f / line->startWidth(), 1};
}

void PreviewLine::update() {
    if (engine::LineRenderer* line = preview.get())
        line->material().mainTextureOffset = {engine().time().time(), 0};
}
