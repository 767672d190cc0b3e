/*
 * Checks that adding DontDestroyOnLoadObject to a child moves the child's whole root object into
 * the persistent scene, where it outlives the unloading of the scene it was created in.
 */
#include "core/dont_destroy_on_load_object.h"

#include <gtest/gtest.h>

#include "core_fixture.h"

namespace {

using core_testing::CoreTest;

class DontDestroyOnLoadObjectTest : public CoreTest {};

TEST_F(DontDestroyOnLoadObjectTest, ItsObjectSurvivesTheSceneUnload) {
    engine::Scene& main = engine.createScene("Main", 1);
    auto& object = engine.createObject("Keeper", &main);
    auto& child = engine.createChild(object, "Part");
    child.addComponent<DontDestroyOnLoadObject>();  // the whole root goes
    engine.unloadScene(main);
    EXPECT_EQ(engine.findObject("Keeper"), &object);
    EXPECT_EQ(object.scene(), &engine.persistentScene());
}

}  // namespace
