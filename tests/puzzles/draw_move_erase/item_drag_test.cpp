/*
 * Drives an ItemDrag through its pick-up, drop and return by calling OnSelect, OnDeselect and
 * SetBack directly, with no touch input. The fixture builds one object with a renderer, a box
 * collider and the item, and keeps raw pointers to them for the checks. Some effects show as soon
 * as a call returns, while the scale tween and the collider's switch-off need frames, so tests
 * advance the engine between a call and its later checks. The last tests remove parts, the item or
 * the whole object to see what keeps running.
 */
#include "puzzles/draw_move_erase/item_drag.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/texture.h"

using engine::Vec3;

namespace {

std::shared_ptr<engine::Sprite> sprite(const char* name) {
    auto s = engine::Sprite::whole(std::make_shared<engine::Texture>(4, 4));
    s->setName(name);
    return s;
}

class ItemDragTest : public ::testing::Test {
protected:
    ItemDragTest() {
        // Position and scale are set before ItemDrag is added, because the tests expect the item
        // to remember exactly these values as its home.
        object = &engine.createObject("Eraser");
        object->transform().setLocalPosition({2, -3, 0});
        object->transform().setLocalScale({2, 2, 1});
        icon = object->addComponent<engine::SpriteRenderer>();
        icon->setSortingLayerName("Front");
        icon->setSprite(normal);
        collider = object->addComponent<engine::BoxCollider2D>();
        item = object->addComponent<ItemDrag>();
        item->icon = icon;
        item->collider = collider;
        item->iconSelect = picked;
        item->iconNomal = normal;
        engine.tick();  // the first frame covers no time
    }

    // Runs frames covering `seconds` of game time (1/60 s each).
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.15 s is 9 frames even if the product comes out
        // just under 9, which plain truncation would make 8.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.tick();
    }
    Vec3 scale() const { return object->transform().localScale(); }
    static void expectNear(Vec3 a, Vec3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }

    engine::Engine engine;
    // These initialisers run before the constructor's body, so both sprites exist when it hands
    // them out.
    std::shared_ptr<engine::Sprite> normal = sprite("normal"), picked = sprite("picked");
    engine::GameObject* object = nullptr;
    engine::SpriteRenderer* icon = nullptr;
    engine::BoxCollider2D* collider = nullptr;
    ItemDrag* item = nullptr;
};

TEST_F(ItemDragTest, RemembersItsHomeWhenCreated) {
    EXPECT_EQ(item->initPos, Vec3(2, -3, 0));
    EXPECT_EQ(item->initScale, Vec3(2, 2, 1));
    EXPECT_EQ(item->levelType, LevelType::Erase);
    EXPECT_FALSE(item->isSelect);
}

TEST_F(ItemDragTest, SelectGrowsSwitchesLookAndTurnsTheColliderOffAfterATenth) {
    item->OnSelect();
    EXPECT_TRUE(item->isSelect);
    EXPECT_EQ(icon->sortingLayerName(), "ItemSelect");
    EXPECT_EQ(icon->sprite(), picked);
    run(0.05);
    EXPECT_TRUE(collider->enabled());
    // Three frames have passed and six more follow, so the checks fall at 0.05 s and 0.15 s, on
    // either side of the tenth.
    run(0.1);
    EXPECT_FALSE(collider->enabled());
    run(0.2);
    // The grown scale is 1.15 times home on each axis: 2 × 1.15 = 2.3 and 1 × 1.15 = 1.15.
    expectNear(scale(), Vec3(2.3f, 2.3f, 1.15f));
}

TEST_F(ItemDragTest, ReleasingBeforeTheTenthKeepsTheColliderOn) {
    item->OnSelect();
    run(0.05);
    item->OnDeselect();
    run(0.5);
    EXPECT_TRUE(collider->enabled());
}

TEST_F(ItemDragTest, DeselectDropsItWhereItIsAndPopsBackToItsScale) {
    item->OnSelect();
    run(0.5);
    object->transform().setLocalPosition({5, 5, 0});
    item->OnDeselect();
    // No frame runs between the drop and this check, so the shrink is immediate: 2.3 × 0.75 =
    // 1.725.
    expectNear(scale(), Vec3(2.3f, 2.3f, 1.15f) * 0.75f);
    EXPECT_TRUE(collider->enabled());
    // A drop restores the layer and the collider but leaves the item selected with its picked
    // sprite; SetBack is what clears those.
    EXPECT_TRUE(item->isSelect);
    EXPECT_EQ(icon->sortingLayerName(), "Front");
    EXPECT_EQ(icon->sprite(), picked);
    run(0.3);
    EXPECT_EQ(object->transform().localPosition(), Vec3(5, 5, 0));
    expectNear(scale(), item->initScale);
}

TEST_F(ItemDragTest, SetBackDuringThePickUpPopEndsAtHomeAtRest) {
    item->OnSelect();
    run(0.15);  // collider off, grow tween still running
    object->transform().setLocalPosition({4, 4, 0});
    item->SetBack();
    EXPECT_EQ(object->transform().localPosition(), item->initPos);
    EXPECT_FALSE(item->isSelect);
    EXPECT_TRUE(collider->enabled());
    EXPECT_EQ(icon->sprite(), normal);
    EXPECT_EQ(icon->sortingLayerName(), "Front");
    // The pop starts from the shrunk scale, not from where the grow tween was heading.
    engine.tick();
    EXPECT_LT(scale().x, item->initScale.x);
    run(0.3);
    expectNear(scale(), item->initScale);
}

TEST_F(ItemDragTest, WithoutSortOrderChangesTheLayerStaysThroughEveryStep) {
    item->needChangeSortOrder = false;
    // "Default" is neither the pick-up layer nor the fixture's "Front", so a write of either would
    // show.
    icon->setSortingLayerName("Default");
    item->OnSelect();
    EXPECT_EQ(icon->sortingLayerName(), "Default");
    item->OnDeselect();
    EXPECT_EQ(icon->sortingLayerName(), "Default");
    item->SetBack();
    EXPECT_EQ(icon->sortingLayerName(), "Default");
}

TEST_F(ItemDragTest, ReleasingANeverSelectedItemJustRestoresIt) {
    collider->setEnabled(false);
    item->SetBack();
    EXPECT_TRUE(collider->enabled());
    item->OnDeselect();
    run(0.3);
    expectNear(scale(), item->initScale);
}

TEST_F(ItemDragTest, AnItemWithoutIconOrColliderStillWorks) {
    item->icon = nullptr;
    item->collider = nullptr;
    item->OnSelect();
    run(0.3);
    item->SetBack();
    run(0.3);
    expectNear(scale(), item->initScale);
}

TEST_F(ItemDragTest, DestroyedBeforeTheSwitchOffNothingFires) {
    item->OnSelect();
    // Only the component goes; the object and its collider stay, so the collider can still be read
    // below.
    engine.destroy(*item);
    engine.tick();
    run(0.2);
    EXPECT_TRUE(collider->enabled());
}

TEST_F(ItemDragTest, ObjectDestroyedWhilePickedUpEndsTheTimerAndTheTween) {
    item->OnSelect();
    engine.destroy(*object);
    run(0.3);  // a timer or tween left behind would touch freed memory
}

}  // namespace
