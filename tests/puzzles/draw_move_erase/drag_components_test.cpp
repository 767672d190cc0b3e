/*
 * Loads a level from JSON text and checks that the drag components come out with their authored
 * values. The fixture fills a ComponentRegistry with the kinds and field readers that parsing
 * needs; instantiate then builds the objects in the engine, where references and event lists lead
 * to live components. A second test spoils one field and reads the resulting error. Registration
 * has to come before parsing, and the screen size before instantiation.
 */
#include "puzzles/draw_move_erase/drag_components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/render/camera.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/texture.h"
#include "puzzles/draw_move_erase/camera_match.h"
#include "puzzles/draw_move_erase/item_drag.h"
#include "puzzles/draw_move_erase/mouse_event.h"
#include "puzzles/draw_move_erase/skeleton_ik.h"

namespace {

// The root's onMouseDown names the id pencil, which is declared further down in a child, so
// references must resolve across the whole tree and not just backwards.
constexpr const char* kLevel = R"({"objects": [{
  "name": "LevelTools",
  "components": [{"type": "MouseEvent", "onMouseDown": [{"target": "pencil", "op": "SetBack"}]}],
  "children": [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
     "components": [{"type": "Camera"}, {"type": "CameraMatch", "sceneWidth": 6, "sceneHeight": 12}]},
    {"name": "Pencil", "transform": {"position": [1, -4], "scale": [0.5, 0.5]},
     "components": [
       {"type": "SpriteRenderer", "id": "pencilIcon"},
       {"type": "BoxCollider2D", "id": "pencilBox"},
       {"type": "ItemDrag", "id": "pencil", "icon": {"ref": "pencilIcon"}, "collider": {"ref": "pencilBox"},
        "iconSelect": "lifted", "iconNomal": "resting", "levelType": "Draw",
        "needChangeSortOrder": false, "deSelectScale": 0.5, "selectScale": 1.5}]},
    {"name": "Arm", "components": [{"type": "SkeletonIk", "boneName": "hand"}]}
  ]}]})";

class DragComponentsTest : public ::testing::Test {
protected:
    DragComponentsTest() {
        engine::setConsoleLogging(false);  // the arm has no skeleton to follow
        registerDragComponents(registry);
        // Engine kinds the level above uses; the game registers its own at start-up.
        registry.add<engine::Camera>("Camera");
        registry.add<engine::SpriteRenderer>("SpriteRenderer");
        registry.add<engine::BoxCollider2D>("BoxCollider2D");
        // Turns an authored string into a sprite over a 2 by 2 texture with that string as its
        // name, so the test can tell iconSelect from iconNomal without image files.
        registry.registerFieldType<std::shared_ptr<engine::Sprite>>(
            [](const engine::Json& j, engine::FieldContext& ctx) {
                auto s = engine::Sprite::whole(std::make_shared<engine::Texture>(2, 2));
                s->setName(engine::field::readString(j, ctx));
                return s;
            });
    }
    // Console logging is switched by a free function, not through the fixture's engine, so it is
    // turned back on for the tests that follow.
    ~DragComponentsTest() override { engine::setConsoleLogging(true); }
    // The text is passed in directly; the path goes along to be named in errors, as the last test
    // expects.
    engine::ObjectTemplate::Parsed parse(const std::string& text) {
        return engine::ObjectTemplate::parse(text, "levels/LevelTools.json", registry);
    }

    engine::Engine engine;
    engine::ComponentRegistry registry;
};

TEST_F(DragComponentsTest, ALevelFileWiresEveryAuthoredField) {
    // Set before instantiate because the camera fit uses the screen size at the moment the
    // component is made.
    engine::Screen::of(engine).setSize(1080, 1920);
    auto parsed = parse(kLevel);
    ASSERT_TRUE(parsed.value) << parsed.error;
    engine::GameObject& root = parsed.value->instantiate(engine);

    auto* item = root.findChild("Pencil")->getComponent<ItemDrag>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->icon.get(), root.findChild("Pencil")->getComponent<engine::SpriteRenderer>());
    EXPECT_EQ(item->collider.get(),
              root.findChild("Pencil")->getComponent<engine::BoxCollider2D>());
    ASSERT_TRUE(item->iconSelect && item->iconNomal);
    EXPECT_EQ(item->iconSelect->name(), "lifted");
    EXPECT_EQ(item->iconNomal->name(), "resting");
    EXPECT_EQ(item->levelType, LevelType::Draw);
    EXPECT_FALSE(item->needChangeSortOrder);
    EXPECT_FLOAT_EQ(item->deSelectScale, 0.5f);
    EXPECT_FLOAT_EQ(item->selectScale, 1.5f);
    // Home is where the file put it.
    EXPECT_EQ(item->initPos, engine::Vec3(1, -4, 0));
    // The file gives only x and y; the missing z becomes 1 for scale and 0 for position.
    EXPECT_EQ(item->initScale, engine::Vec3(0.5f, 0.5f, 1));

    // The fit ran when the camera was made, with the authored sizes:
    // a = 6 / 1080 × 960 beats b = 12 / 1920 × 540.
    auto* camera = root.findChild("Main Camera")->getComponent<engine::Camera>();
    EXPECT_NEAR(camera->orthographicSize(), 6.0f / 1080 * 960, 1e-3f);
    EXPECT_FLOAT_EQ(root.findChild("Main Camera")->getComponent<CameraMatch>()->sceneHeight, 12);

    EXPECT_EQ(root.findChild("Arm")->getComponent<SkeletonIk>()->boneName, "hand");

    // The relay's list calls the item's operations.
    item->transform().setLocalPosition({3, 3, 0});
    // Having been moved to (3, 3) first, the item proves that SetBack ran by returning to (1, -4).
    root.getComponent<MouseEvent>()->onMouseDown.invoke();
    EXPECT_EQ(item->transform().localPosition(), item->initPos);
}

TEST_F(DragComponentsTest, AnUnknownToolKindNamesTheFileAndTheField) {
    std::string text = kLevel;
    // The six characters include both quotes, so the JSON stays well formed and only the value is
    // unknown.
    text.replace(text.find("\"Draw\""), 6, "\"Pen\"");
    auto parsed = parse(text);
    EXPECT_FALSE(parsed.value);
    EXPECT_THAT(parsed.error, ::testing::HasSubstr("levels/LevelTools.json"));
    EXPECT_THAT(parsed.error, ::testing::HasSubstr("levelType"));
}

}  // namespace
