/*
 * Checks a singleton base for components: Instance returns one already placed in a scene, or else
 * creates one on a new object in the persistent scene. The object's name is built from the class
 * name, with dots between the parts, or from the class's own FullName.
 */
#include "core/ombrel_common_singleton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"

namespace Demo {

class Manager : public Ombrel::Common::Singleton<Manager> {};

// Names itself, as a class may whose design name differs from its C++ one.
class Named : public Ombrel::Common::Singleton<Named> {
public:
    static std::string FullName() { return "Ombrel.Sound.SoundManager"; }
};

}  // namespace Demo

namespace {

using core_testing::CoreTest;
using testing::IsEmpty;

class OmbrelSingletonTest : public CoreTest {};

TEST_F(OmbrelSingletonTest, CreatesASurvivingObjectQuietly) {
    Demo::Manager* made = Demo::Manager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "Demo.Manager (Singleton)");
    EXPECT_EQ(made->gameObject().scene(), &engine.persistentScene());
    EXPECT_EQ(Demo::Manager::Instance(), made);
    EXPECT_THAT(logs, IsEmpty());
    EXPECT_EQ(Demo::Named::Instance()->gameObject().name(),
              "Ombrel.Sound.SoundManager (Singleton)");
}

TEST_F(OmbrelSingletonTest, FindsTheSceneOneAndReplacesItOnceDestroyed) {
    auto& object = engine.createObject("GameManager");
    Demo::Manager* placed = object.addComponent<Demo::Manager>();
    EXPECT_EQ(Demo::Manager::Instance(), placed);
    EXPECT_EQ(object.scene(), engine.activeScene());  // a found one stays in its scene
    // The next Instance call must notice that its earlier result is gone. The new one is told
    // apart by its object's name, since a freed address may be reused.
    engine.destroyImmediate(object);
    Demo::Manager* made = Demo::Manager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "Demo.Manager (Singleton)");
}

}  // namespace
