#pragma once
// Lays styled runs out in a box: words wrap at the box's width (when asked),
// '\n' breaks a line, and the block is aligned by its anchor. Works in pixels
// with y up; each placed piece is one picture of a run's text on one line.

#include <memory>
#include <vector>

#include "platform/engine/render/rich_text.h"
#include "platform/engine/render/text_cache.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct PlacedText {
    // Drawn white; `color` tints it.
    std::shared_ptr<Texture> texture;
    Rect rect;  // pixels, y up
    Color color;
};

struct TextLayoutOptions {
    TextAnchor anchor = TextAnchor::UpperLeft;
    bool wrap = true;
    // Pixels per text unit: run sizes are multiplied by it.
    float scale = 1;
    // Extra space between lines, as a fraction of the line height.
    float lineSpacing = 0;
};

std::vector<PlacedText> layoutText(const std::vector<TextRun>& runs, Rect box, const TextLayoutOptions& options,
                                   TextCache& cache);

}  // namespace engine
