#pragma once
// A moving level of type L (LevelMoving, LevelMovingDraw) on an inactive root
// with a radiusCorrect of 1, and helpers to add entries, start the level and
// drag objects from one world point to another.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "puzzles/puzzle_fixture.h"

namespace puzzles_test {

template <class L>
class MovingLevelTest : public PuzzleTest {
protected:
    using Entry = typename L::DataMove;

    MovingLevelTest() {
        root = &engine.createObject("Level");
        root->setActive(false);
        level = root->template addComponent<L>();
        level->radiusCorrect = 1;
        level->data.reserve(8);  // the tests keep references to entries
    }
    // An entry whose object stands at `at` and belongs at `pos`.
    Entry& entry(const std::string& name, engine::Vec3 at, engine::Vec3 pos) {
        engine::GameObject& o = object(name, at, root);
        o.addComponent<engine::BoxCollider2D>()->setSize({0.4f, 0.4f});
        Entry& e = level->data.emplace_back();
        e.target.reset(&o);
        e.pos = pos;
        return e;
    }
    void start() {
        root->setActive(true);
        engine.tick();
    }
    // Presses at `from`, drags to `to` over a few frames and lifts at `to`;
    // returns the frame of the release, which has just run.
    std::int64_t drag(engine::Vec3 from, engine::Vec3 to) {
        const std::int64_t f = engine.frameCount() + 1;
        downAt(f, from);
        for (int i = 1; i <= 4; ++i) moveTo(f + i, from + (to - from) * (i / 4.0f));
        upAt(f + 6, to);
        runTo(f + 7);
        return f + 6;
    }
    static engine::Vec3 at(const Entry& e) { return e.target.get()->transform().position(); }
    static void expectAt(const Entry& e, engine::Vec3 where) {
        EXPECT_NEAR(at(e).x, where.x, 1e-3);
        EXPECT_NEAR(at(e).y, where.y, 1e-3);
    }
    bool won() const { return level->isDone; }

    engine::GameObject* root = nullptr;
    L* level = nullptr;
};

}  // namespace puzzles_test
