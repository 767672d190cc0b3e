#pragma once
// The puzzle test engine with helpers for the tutorial hands: objects built
// from asset text by the real loader, the alpha of a sprite or an image, and
// frame-by-frame sampling.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/assets/object_template.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/ui/ui_image.h"
#include "puzzles/puzzle_fixture.h"

namespace puzzles_test {

class HandTest : public PuzzleTest {
protected:
    // Builds the one root object of an asset file's text ("objects": [...]).
    engine::GameObject& build(const std::string& objects) {
        auto parsed = engine::ObjectTemplate::parse("{\"objects\": [" + objects + "]}", "levels/Hands.json",
                                                    registry);
        if (!parsed.value) {
            ADD_FAILURE() << parsed.error;
            return engine.createObject("unbuilt");
        }
        return parsed.value->instantiate(engine);
    }
    // The error of reading the text, or "" when it reads.
    std::string readError(const std::string& objects) {
        return engine::ObjectTemplate::parse("{\"objects\": [" + objects + "]}", "levels/Hands.json", registry)
            .error;
    }
    static float alphaOf(const engine::GameObject& o) {
        if (auto* s = o.getComponent<engine::SpriteRenderer>()) return s->color().a;
        if (auto* i = o.getComponent<engine::Image>()) return i->color().a;
        ADD_FAILURE() << o.name() << " has no picture";
        return -1;
    }
    static engine::Vec3 at(const engine::GameObject& o) { return o.transform().position(); }
    static constexpr int kFps = 60;
    static int frames(double seconds) { return static_cast<int>(seconds * kFps + 0.5); }
};

}  // namespace puzzles_test
