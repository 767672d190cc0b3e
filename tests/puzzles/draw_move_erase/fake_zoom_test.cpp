// The fake magnifier stands on its glass at its scale and moves its content
// the other way, so the window shows what lies under the glass.

#include "puzzles/draw_move_erase/fake_zoom.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hand_fixture.h"

namespace puzzles_test {
namespace {

// Builds objects from asset text, ticks the engine and compares where FakeZoom leaves its own
// object and its target. The first test tries two glass positions, with a tick after each, and
// expects the zoom on the glass and the content at offset minus glass: glass (2, -1, 0) with
// offset (0.5, 0.25, 0) gives local position (-1.5, 1.25, 0). The second test leaves both
// references unset and expects errors and no movement.
TEST_F(HandTest, TheMagnifierFollowsItsGlassAndShiftsItsContentTheOtherWay) {
    engine::GameObject& root = build(R"({"name": "Scene", "children": [
        {"name": "Glass", "id": "glass", "transform": {"position": [2, -1]}},
        {"name": "Zoom", "components": [
          {"type": "FakeZoom", "target": {"ref": "content"}, "glass": {"ref": "glass"}, "sizeZoom": 1.5,
           "offset": [0.5, 0.25, 0]}],
         "children": [{"name": "Content", "id": "content"}]}]})");
    engine::GameObject& glass = *root.findChild("Glass");
    engine::GameObject& zoom = *root.findChild("Zoom");
    engine::GameObject& content = *root.findChild("Zoom/Content");
    for (engine::Vec3 to : {engine::Vec3(2, -1, 0), engine::Vec3(-3, 4, 0)}) {
        glass.transform().setPosition(to);
        run(1);
        EXPECT_EQ(at(zoom), to);
        EXPECT_EQ(zoom.transform().localScale(), engine::Vec3(1.5f, 1.5f, 1.5f));
        EXPECT_EQ(content.transform().localPosition(), engine::Vec3(0.5f, 0.25f, 0) - to);
    }
}

// Each absent reference has a message of its own, so both must be logged; IsSupersetOf allows
// further errors beside them.
TEST_F(HandTest, AMagnifierWithNothingToFollowSaysSoAndStaysPut) {
    engine::GameObject& zoom = build(R"({"name": "Zoom", "transform": {"position": [1, 1]},
        "components": [{"type": "FakeZoom", "sizeZoom": 2}]})");
    run(2);
    EXPECT_EQ(at(zoom), engine::Vec3(1, 1, 0));
    EXPECT_THAT(messages(engine::LogLevel::Error),
                testing::IsSupersetOf({"FakeZoom on Zoom(Clone): no target to show",
                                          "FakeZoom on Zoom(Clone): no glass to follow"}));
}

}  // namespace
}  // namespace puzzles_test
