/*
 * Looks up InjectItem components by type in the Injector's shared registry. GetItem gives the
 * earliest live match or null, and destroyed items drop out of the registry.
 */
#include "core/injector.h"

#include <gtest/gtest.h>

#include "core_fixture.h"

namespace {

using core_testing::CoreTest;

class Camera : public InjectItem {};
class Board : public InjectItem {};

class InjectorTest : public CoreTest {};

TEST_F(InjectorTest, FindsTheFirstLiveItemOfAType) {
    EXPECT_EQ(Injector::GetItem<Camera>(), nullptr);
    Camera* first = engine.createObject("Cam 1").addComponent<Camera>();
    auto& second = engine.createObject("Cam 2");
    second.addComponent<Camera>();
    Board* board = engine.createObject("Board").addComponent<Board>();
    EXPECT_EQ(Injector::GetItem<Camera>(), first);
    Board* found = nullptr;
    EXPECT_TRUE(Injector::GetItem(found));
    EXPECT_EQ(found, board);
    // Both cameras and the board count as InjectItem, so asking for the base type gives the
    // earliest of them all.
    EXPECT_EQ(Injector::GetItem<InjectItem>(), first);
}

TEST_F(InjectorTest, DestroyedItemsLeaveTheRegistry) {
    auto& object = engine.createObject("Cam");
    object.addComponent<Camera>();
    const std::size_t before = Injector::injectItems().size();
    engine.destroy(object);
    EXPECT_EQ(Injector::GetItem<Camera>(), nullptr);  // destruction requested: no longer live
    // GetItem skips the item as soon as destruction is requested, but its registry entry goes when
    // the frame carries it out.
    run(1);
    EXPECT_EQ(Injector::injectItems().size(), before - 1);
    Camera* found = nullptr;
    EXPECT_FALSE(Injector::GetItem(found));
    EXPECT_EQ(found, nullptr);
}

}  // namespace
