/*
 * Checks that GetVfx turns an effect's name into a prefab, and that a failed lookup gives null and
 * one logged error. The fixture writes a small star to a temporary folder and offers it through an
 * Assets service. The last test needs no prefab: it times VfxLifetime on plain objects.
 */
#include "audio/vfx_manager.h"

#include <gtest/gtest.h>

#include "audio/temp_dir.h"
#include "audio/vfx_lifetime.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "ui/effects_registration.h"
#include "ui/scale_function.h"

namespace {

class VfxManagerTest : public testing::Test {
protected:
    VfxManagerTest() {
        engine::setConsoleLogging(false);
        sink = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
        registerEffectsComponents(registry);
        // The catalogue below is empty, so the star is found by its place under resources/.
        dir.write(
            "resources/Vfx/Star.json",
            R"({"objects": [{"name": "Star", "components": [{"type": "ScaleFunction", "to": [2, 2]}]}]})");
        assets = std::make_shared<engine::Assets>(eng, dir.path(), engine::Catalogue{},
                                                  engine::AssetsOptions{}, registry);
        eng.setService(assets);
    }
    ~VfxManagerTest() override {
        // The engine's share goes first and the fixture's next, so Assets is released while the
        // engine, registry and folder are still there.
        eng.setService<engine::Assets>(nullptr);
        assets.reset();
        engine::removeLogSink(sink);
        engine::setConsoleLogging(true);
    }

    std::vector<std::string> errors;
    engine::Engine eng;
    engine::ComponentRegistry registry;
    testing_support::TempDir dir;
    std::shared_ptr<engine::Assets> assets;
    engine::LogSinkId sink = 0;
};

TEST_F(VfxManagerTest, TheStarComesFromItsResourcePathAndBuildsCopies) {
    EXPECT_STREQ(VfxManager::Star, "Star");
    auto star = VfxManager::GetVfx(VfxManager::Star);
    ASSERT_TRUE(star);
    engine::GameObject& a = star->instantiate(eng);
    engine::GameObject& b = star->instantiate(eng);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.name(), "Star(Clone)");
    ASSERT_TRUE(a.getComponent<ScaleFunction>());
    // The file gives two numbers; the third component is 0.
    EXPECT_EQ(a.getComponent<ScaleFunction>()->to, (engine::Vec3{2, 2, 0}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(VfxManagerTest, AMissingEffectIsNullWithTheErrorLogged) {
    EXPECT_FALSE(VfxManager::GetVfx("Smoke"));
    ASSERT_EQ(errors.size(), 1u);
    // The error carries the full resource path built from the name "Smoke".
    EXPECT_NE(errors[0].find("Vfx/Smoke"), std::string::npos) << errors[0];
}

TEST_F(VfxManagerTest, WithoutTheAssetServiceItIsNull) {
    eng.setService<engine::Assets>(nullptr);
    EXPECT_FALSE(VfxManager::GetVfx(VfxManager::Star));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(VfxManagerTest, ASpawnedEffectEndsItselfAfterItsLifetime) {
    engine::GameObject& star = eng.createObject("Star(Clone)");
    star.addComponent<VfxLifetime>()->lifetime = 0.5f;
    engine::Ref<engine::GameObject> ref(&star);
    // Half a second is 30 frames, after which the star still exists; it must be gone within three
    // more.
    for (int i = 0; i < 30; ++i) eng.tick();
    EXPECT_TRUE(ref);
    for (int i = 0; i < 3; ++i) eng.tick();
    EXPECT_FALSE(ref);

    engine::GameObject& kept = eng.createObject("Kept");
    // A lifetime of 0 means no end, not an immediate one: the object is still there after two
    // seconds.
    kept.addComponent<VfxLifetime>()->lifetime = 0;
    engine::Ref<engine::GameObject> keptRef(&kept);
    for (int i = 0; i < 120; ++i) eng.tick();
    EXPECT_TRUE(keptRef);
}

}  // namespace
