// The tool controller: the level runs only while a tool of its kind is
// carried (and two frame times after the lift); a wrong tool goes home with a cross.

#include "levelflow/level_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "level_loop_fixture.h"
#include "levelflow/level_base.h"
#include "platform/engine/physics/collider.h"
#include "progress/data_manager.h"

using testing::ElementsAreArray;

namespace levelflow_test {
namespace {

// Notes the frames in which the level processed input.
class ProbeLevel : public LevelBase {
public:
    // Frame numbers are kept instead of a count, so a test can check both when the level began to
    // run and when it stopped.
    std::vector<std::int64_t> updates;

protected:
    // Nothing is passed on to the base class, and the level can't solve itself. A frame is noted
    // only while the component is enabled, which makes the list a record of the controller's
    // switching.
    void update() override { updates.push_back(engine().frameCount()); }
};

class LevelControllerTest : public LevelLoopTest {
protected:
    // Builds an erase level by hand: one tool of the right kind, one of the wrong kind, a picture
    // to erase with a collider, and an extra layer without one. The references have to be wired
    // before the tick at the end, because the controller starts in that tick.
    LevelControllerTest() {
        engine::GameObject& root = engine.createObject("Level");
        level = root.addComponent<ProbeLevel>();
        level->levelType = LevelType::Erase;
        controller = root.addComponent<LevelController>();

        engine::GameObject& crossObject = engine.createChild(root, "cross");
        // The cross starts hidden, so finding it active later means that the controller showed it.
        crossObject.setActive(false);
        cross = crossObject.addComponent<engine::SpriteRenderer>();

        eraser = tool(root, "eraser", {0, -3, 0}, LevelType::Erase);
        pencil = tool(root, "pencil", {2, -3, 0}, LevelType::Draw);

        engine::GameObject& picture = engine.createChild(root, "picture");
        picture.transform().setLocalPosition({0, 2, 0});
        // Centred at (0, 2) with size 4, the picture covers y from 0 to 4. The drags in these
        // tests end at (0, 1), which is inside it, while the tools wait below at y = -3.
        picture.addComponent<engine::BoxCollider2D>()->setSize({4, 4});
        mainEraser = erasable(picture);
        layer = erasable(engine.createChild(root, "layer"));

        controller->levelBase.reset(level);
        controller->itemDrags = {eraser, pencil};
        controller->erase2D.reset(mainEraser);
        controller->erase2Ds = {layer};
        controller->falseIcon.reset(cross);
        // The two counters show how often the controller ran its press and release calls.
        controller->actionPointerDown.add([this] { ++downs; });
        controller->actionPointerUp.add([this] { ++ups; });
        // No level manager here to register the popups.
        popups.manager->Init(nullptr);
        engine.tick();  // frame 0: the controller starts
    }

    // The collider is added before the tool looks it up, since the lookup takes what is on the
    // object at that moment. The position set here is the home to which the tool is expected to
    // return.
    ItemDrag* tool(engine::GameObject& parent, const char* name, engine::Vec3 at, LevelType type) {
        engine::GameObject& o = engine.createChild(parent, name);
        o.transform().setLocalPosition(at);
        o.addComponent<engine::BoxCollider2D>()->setSize({1, 1});
        auto* t = o.addComponent<ItemDrag>();
        t->levelType = type;
        t->collider.reset(o.getComponent<engine::Collider2D>());
        return t;
    }
    // A small picture to erase, made before its eraser takes its copy.
    Erase2D* erasable(engine::GameObject& o) {
        o.addComponent<engine::SpriteRenderer>()->setSprite(
            engine::Sprite::whole(std::make_shared<engine::Texture>(8, 8, engine::Rgba8{9, 9, 9, 255})));
        return o.addComponent<Erase2D>();
    }
    engine::Collider2D* pictureCollider() {
        return mainEraser->gameObject().getComponent<engine::Collider2D>();
    }
    // Drags from `from` to `to` (world), pressing in frame `press` and lifting 10 frames later.
    void drag(std::int64_t press, engine::Vec3 from, engine::Vec3 to) {
        input->drag(press, screenOf(from), screenOf(to), 10);
    }

    ProbeLevel* level = nullptr;
    LevelController* controller = nullptr;
    engine::SpriteRenderer* cross = nullptr;
    ItemDrag* eraser = nullptr;
    ItemDrag* pencil = nullptr;
    Erase2D* mainEraser = nullptr;
    Erase2D* layer = nullptr;
    int downs = 0;
    int ups = 0;
};

// Before the press, the level and the picture's collider are both off. Carrying the eraser turns
// on the level, the main picture with its collider, and the extra layer.
TEST_F(LevelControllerTest, TheRightToolRunsTheLevelUntilTwoFrameTimesAfterTheLift) {
    EXPECT_FALSE(level->enabled());
    EXPECT_FALSE(pictureCollider()->enabled());
    drag(2, {0, -3, 0}, {0, 1, 0});
    run(2 + 5);  // frames 0..6: pressed in 2, carried since
    EXPECT_EQ(controller->currentDrag.get(), eraser);
    EXPECT_TRUE(eraser->isSelect);
    EXPECT_TRUE(level->enabled());
    EXPECT_TRUE(mainEraser->enabled());
    EXPECT_TRUE(pictureCollider()->enabled());
    EXPECT_TRUE(layer->enabled());
    // The drag goes upwards from y = -3 to y = 1, so the axis value is positive while it lasts. It
    // is back at 0 once the tool has been let go.
    EXPECT_GT(controller->axis, 0);
    engine::Vec3 carried = eraser->transform().position();
    // The carried tool sits a quarter of a unit above the pointer instead of directly under it.
    EXPECT_NEAR(carried.y - controller->MousePos().y, 0.25f, 1e-3);

    run(5);  // through frame 12, the lift
    // The lift switches off the collider and the layer in the same frame, but the level stays
    // enabled. It gets two more updates, in frames 13 and 14, in which it can still react to the
    // finished drag.
    EXPECT_FALSE(pictureCollider()->enabled());
    EXPECT_FALSE(layer->enabled());
    EXPECT_TRUE(level->enabled());
    EXPECT_EQ(ups, 1);
    run(10);
    // Pressed in frame 2 (enabled in its late phase), lifted in 12: the level ran 3..14.
    std::vector<std::int64_t> want;
    // The range includes both ends, giving 12 updates. An update missing at the start or one too
    // many at the end would both fail.
    for (std::int64_t f = 3; f <= 14; ++f) want.push_back(f);
    EXPECT_THAT(level->updates, ElementsAreArray(want));
    EXPECT_FALSE(level->enabled());
    EXPECT_EQ(controller->currentDrag.get(), nullptr);
    EXPECT_EQ(eraser->transform().localPosition(), (engine::Vec3{0, -3, 0}));
    EXPECT_FALSE(cross->gameObject().activeSelf());
    EXPECT_EQ(DataManager::falseAmount(), 0);
    EXPECT_EQ(controller->axis, 0);
    EXPECT_EQ(downs, 1);
}

// The pencil is of the draw kind and the level of the erase kind, so the whole drag passes without
// one level update. The mistake is counted once, with its sound and haptic.
TEST_F(LevelControllerTest, AWrongToolGoesHomeWithACrossAtItsStart) {
    drag(2, {2, -3, 0}, {0, 1, 0});
    run(20);
    EXPECT_TRUE(level->updates.empty());
    EXPECT_FALSE(level->enabled());
    EXPECT_FALSE(pictureCollider()->enabled());
    EXPECT_FALSE(layer->enabled());
    EXPECT_TRUE(cross->gameObject().activeSelf());
    // The cross marks the place the pencil was taken from, (2, -3), and not (0, 1) where it was
    // dropped.
    EXPECT_EQ(cross->transform().localPosition(), (engine::Vec3{2, -3, 0}));
    EXPECT_EQ(DataManager::falseAmount(), 1);
    EXPECT_EQ(pencil->transform().localPosition(), (engine::Vec3{2, -3, 0}));
    EXPECT_FALSE(pencil->isSelect);
    EXPECT_THAT(sounds(), testing::Contains("effect:wrong"));
    EXPECT_THAT(haptics(), testing::ElementsAre("Failure"));
}

// With the counter preset to 2, one wrong tool is the third mistake. Unlike LevelBase::Warning,
// this path opens the tutorial although the hint is revealed.
TEST_F(LevelControllerTest, TheThirdWrongToolOpensTheTutorialEvenWithTheHintRevealed) {
    level->isShowHint = true;
    DataManager::SetFalseAmount(2);
    drag(2, {2, -3, 0}, {0, 1, 0});
    run(20);
    EXPECT_EQ(DataManager::falseAmount(), 0);
    EXPECT_EQ(count("show tutorial"), 1);
}

TEST_F(LevelControllerTest, TakingAnotherToolSendsASelectedPencilHomeFirst) {
    // The pencil is selected and moved directly, without input, to stand for a tool left away from
    // its home.
    pencil->OnSelect();
    pencil->transform().setLocalPosition({3, 3, 0});
    // Only a press is sent and no release, so the eraser is still being carried when the checks
    // run.
    input->push(2, engine::InputEvent::pointerDown(screenOf({0, -3, 0})));
    run(3);
    EXPECT_FALSE(pencil->isSelect);
    EXPECT_EQ(pencil->transform().localPosition(), (engine::Vec3{2, -3, 0}));
    EXPECT_EQ(controller->currentDrag.get(), eraser);
}

// The press calls need something under the pointer, but the release calls do not. The tap on the
// rock adds one of each, and the tap on the empty spot adds only a release: 1 press against 2
// releases.
TEST_F(LevelControllerTest, APressOnTheSceneRunsThePressCallsAndCarriesNothing) {
    engine::GameObject& rock = engine.createObject("rock");
    // The rock lies outside both tools, so the press meets a collider that belongs to no tool.
    rock.transform().setPosition({-2, 2, 0});
    rock.addComponent<engine::BoxCollider2D>()->setSize({1, 1});
    input->tap(2, screenOf({-2, 2, 0}));
    run(3);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(controller->currentDrag.get(), nullptr);
    input->tap(4, screenOf({2, 4.5f, 0}));  // nothing there
    run(2);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 2);
}

TEST_F(LevelControllerTest, OnceTheLevelHasEndedTheToolsStayHidden) {
    level->endLevel = true;
    run(1);
    EXPECT_FALSE(eraser->gameObject().activeSelf());
    EXPECT_FALSE(pencil->gameObject().activeSelf());
    // Asking for the eraser after the end must not bring it back, and a tap on its home position
    // must not pick it up.
    controller->SetActiveButtonEraser(true);
    input->tap(3, screenOf({0, -3, 0}));
    run(3);
    EXPECT_FALSE(eraser->gameObject().activeSelf());
    EXPECT_EQ(controller->currentDrag.get(), nullptr);
}

}  // namespace
}  // namespace levelflow_test
