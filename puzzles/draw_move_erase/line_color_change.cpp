/*
 * At creation the two colours of temp become pairs, and an endless tween is started that writes
 * both ends of the line, so the class needs no per-frame update of its own.
 */
#include "puzzles/draw_move_erase/line_color_change.h"

#include "platform/engine/animation/tween.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

void LineColorChange::awake() {
    if (temp.size() < 2) {
        engine::logError("LineColorChange on \"" + gameObject().name() + "\": temp needs two colours, has " +
                         std::to_string(temp.size()));
        return;
    }
    color = {{temp[0], temp[0]}, {temp[1], temp[1]}};
    engine::LineRenderer* line = lineRender.get();
    if (!line) return;
    // The tween works on a Ref and on copies of the pairs: it does nothing once the line is gone,
    // and later changes to color do not reach it.
    engine::Ref<engine::LineRenderer> held(line);
    const ColorPair from = color[0], to = color[1];
    // One value runs 0 → 1 → 0 …; each end of the line follows its own pair.
    engine::Tweens::of(engine())
        .tweenValue<float>(
            *line, 0.0f, 1.0f,
            [held, from, to](float t) {
                engine::LineRenderer* l = held.get();
                if (!l) return;
                l->setStartColor(engine::Color::lerp(from.start, to.start, t));
                l->setEndColor(engine::Color::lerp(from.end, to.end, t));
            },
            1.0f)
        .loops(-1, engine::LoopType::Yoyo);
}
