// The fake drag: it follows the finger only after a press on itself, and any
// release sends it home.

#include "puzzles/draw_move_erase/fake_drag.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "hand_fixture.h"

namespace puzzles_test {
namespace {

constexpr const char* kDrag = R"({"name": "Box", "transform": {"position": [1, 1]}, "components": [
    {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "FakeDrag"}]})";

struct ReleaseCase {
    const char* name;
    engine::Vec3 press;   // where the finger goes down
    engine::Vec3 moveTo;  // where it is held
    bool follows;         // whether the box is carried there
};
void PrintTo(const ReleaseCase& k, std::ostream* os) { *os << k.name; }

class FakeDragTest : public HandTest, public testing::WithParamInterface<ReleaseCase> {};

TEST_P(FakeDragTest, ItFollowsOnlyAPressOnItselfAndAnyReleaseSendsItHome) {
    const ReleaseCase& k = GetParam();
    engine::GameObject& box = build(kDrag);
    auto* drag = box.getComponent<FakeDrag>();
    EXPECT_EQ(drag->originPos, engine::Vec2(1, 1));
    EXPECT_EQ(drag->cam.get(), camera);
    // A drifted box shows that the release puts it home, not merely leaves it.
    box.transform().setPosition({0.8f, 0.9f, 0});
    downAt(engine.frameCount(), k.press);
    run(1);
    EXPECT_EQ(drag->isDrag, k.follows);
    moveTo(engine.frameCount(), k.moveTo);
    run(2);
    if (k.follows) {
        EXPECT_NEAR(at(box).x, k.moveTo.x, 1e-3f);
        EXPECT_NEAR(at(box).y, k.moveTo.y, 1e-3f);
    } else {
        EXPECT_EQ(at(box), engine::Vec3(0.8f, 0.9f, 0));
    }
    upAt(engine.frameCount(), k.moveTo);
    run(1);
    EXPECT_FALSE(drag->isDrag);
    EXPECT_EQ(at(box), engine::Vec3(1, 1, 0));
    // Later moves leave it at home.
    moveTo(engine.frameCount(), {-1, -2, 0});
    run(2);
    EXPECT_EQ(at(box), engine::Vec3(1, 1, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Releases, FakeDragTest,
    testing::Values(ReleaseCase{"PressedOnItAndDragged", {1.1f, 0.9f, 0}, {-2, 3, 0}, true},
                    ReleaseCase{"PressedElsewhere", {-3, -3, 0}, {-2, -2, 0}, false},
                    ReleaseCase{"PressedOnItAndLetGoOnIt", {1, 1, 0}, {1.2f, 1.2f, 0}, true}),
    [](const testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

TEST_F(HandTest, ATapOnTheFakeDragLeavesItAtHome) {
    engine::GameObject& box = build(kDrag);
    tapAt(engine.frameCount(), {1.3f, 1.2f, 0});
    run(1);
    EXPECT_FALSE(box.getComponent<FakeDrag>()->isDrag);
    EXPECT_EQ(at(box), engine::Vec3(1, 1, 0));
}

}  // namespace
}  // namespace puzzles_test
