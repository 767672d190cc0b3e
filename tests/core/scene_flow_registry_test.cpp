/*
 * Checks that scene files using SceneAutoLoad and BaseScene turn into components with the right
 * fields and callbacks, and that the shipped Preload screen behaves when run. JSON text goes
 * through parse() against the fixture's registry, then build() instantiates the template into a
 * newly created scene, and the tests look objects up in the engine by name. Component types have
 * to be registered before any parse, so the fixture's constructor does it. The last two tests read
 * the real asset from the source tree, so an edit to that JSON can fail them.
 */
#include "core/scene_flow_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ads/ads_registration.h"
#include "core/base_scene.h"
#include "core/core_components.h"
#include "core/scene_auto_load.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_text.h"
#include "scene_engine_types.h"
#include "scene_flow_fixture.h"

using testing::HasSubstr;

namespace {

using core_testing::SceneFlowTest;

// A file that cannot be opened gives an empty string, not an error, so a wrong path is first
// noticed by whatever parses the text.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SceneFlowRegistryTest : public SceneFlowTest {
protected:
    SceneFlowRegistryTest() {
        scene_testing::registerSceneEngineTypes(registry);
        // The loading scene also holds the ads facade and its notices.
        registerCoreComponents(registry);
        registerAdsComponents(registry);
    }

    // The text is already in memory; the file argument supplies the name quoted in parse errors.
    engine::ObjectTemplate::Parsed parse(const std::string& text,
                                         const std::string& file = "scene.json") {
        return engine::ObjectTemplate::parse(text, file, registry, false);
    }
    // Builds a scene file into a scene of that name made for the test.
    void build(const engine::ObjectTemplate& scene, const std::string& name, int buildIndex) {
        engine::InstantiateOptions options;
        options.scene = &engine.createScene(name, buildIndex);
        // The tests find objects by the names written in the file, so the instances must keep
        // them.
        options.cloneNames = false;
        scene.instantiateAll(engine, options);
    }
    // The shipped loading screen, built as the open Preload scene.
    void buildShippedPreload() {
        auto parsed = parse(readFile(std::string(BT_SOURCE_DIR) + "/assets/scenes/Preload.json"),
                            "scenes/Preload.json");
        // ASSERT_TRUE needs a function returning void, and it leaves this helper only, not the
        // test that called it.
        ASSERT_TRUE(parsed.value) << parsed.error;
        build(*parsed.value, "Preload", 0);
    }
    // Needs an object named Fill with an Image in the engine, so it may be called only while the
    // loading screen is there.
    engine::Image& fill() { return *engine.findObject("Fill")->getComponent<engine::Image>(); }
};

TEST_F(SceneFlowRegistryTest, LoaderFieldsAndCallbacksAreReadFromTheFile) {
    auto parsed = parse(R"({"objects": [
        {"name": "Loader", "components": [{
            "type": "SceneAutoLoad", "sceneNameToLoad": "Menu", "minLoadingTime": 2.5,
            "delayLoadingTime": 1, "skipMinLoadingTime": true, "allowReload": true,
            "setActiveAfterLoad": true, "autoUnload": false, "isLoaded": true,
            "onLoadSuccess": [{"target": "done", "op": "SetActive", "arg": false}]}]},
        {"name": "Done", "id": "done"},
        {"name": "Scene", "components": [{"type": "BaseScene", "isLockEscape": true}]}]})");
    ASSERT_TRUE(parsed.value) << parsed.error;
    build(*parsed.value, "Preload", 0);

    auto* loader = engine.findObject("Loader")->getComponent<SceneAutoLoad>();
    EXPECT_EQ(loader->sceneNameToLoad, SceneName::Menu);
    EXPECT_FLOAT_EQ(loader->minLoadingTime, 2.5f);
    EXPECT_FLOAT_EQ(loader->delayLoadingTime, 1);
    EXPECT_TRUE(loader->skipMinLoadingTime);
    EXPECT_TRUE(loader->allowReload);
    EXPECT_TRUE(loader->setActiveAfterLoad);
    EXPECT_FALSE(loader->autoUnload);
    EXPECT_TRUE(loader->isLoaded);
    // The callback targets the id "done", which belongs to the object named Done further down the
    // file. SetActive(false) hides that object and findObject then gives null, which proves that
    // target, operation and argument were all read.
    loader->onLoadSuccess.invoke();
    EXPECT_EQ(engine.findObject("Done"), nullptr);
    EXPECT_TRUE(engine.findObject("Scene")->getComponent<BaseScene>()->isLockEscape);
}

TEST_F(SceneFlowRegistryTest, UnknownSceneNameIsRefusedNamingTheField) {
    auto parsed = parse(
        R"({"objects": [{"name": "Loader", "components": [{"type": "SceneAutoLoad", "sceneNameToLoad": "Level"}]}]})");
    EXPECT_FALSE(parsed.value);
    // The error gives the full path to the value with indices counted from zero: first object,
    // first component, then the field.
    EXPECT_THAT(parsed.error, HasSubstr("scene.json: objects[0].components[0].sceneNameToLoad"));
}

TEST_F(SceneFlowRegistryTest, ShippedLoadingScreenTargetsMainAndFeedsItsBar) {
    buildShippedPreload();
    run(1);
    ASSERT_NE(engine::Camera::main(engine), nullptr);
    EXPECT_NE(engine.findObject("Title")->getComponent<engine::Text>()->text().find("Brainteaser"),
              std::string::npos);
    // The cast works only if the registry built the image as the test's AuthoredImage, whose
    // spriteField exposes the sprite description to compare.
    auto* brain = dynamic_cast<scene_testing::AuthoredImage*>(
        engine.findObject("Brain")->getComponent<engine::Image>());
    ASSERT_TRUE(brain && brain->spriteField.desc);
    EXPECT_EQ(brain->spriteField.desc->text, "🧠");

    auto* loader = engine.findObject("Preload")->getComponent<SceneAutoLoad>();
    EXPECT_EQ(loader->sceneNameToLoad, SceneName::Main);
    EXPECT_TRUE(loader->setActiveAfterLoad);
    EXPECT_EQ(fill().type(), engine::ImageType::Filled);
    EXPECT_FLOAT_EQ(fill().fillAmount(), 0);
    // Invoking the event by hand tests the link from loader to bar as written in the file, with no
    // loading involved.
    loader->onLoadingProgress.invoke(0.25f);
    EXPECT_FLOAT_EQ(fill().fillAmount(), 0.25f);
    // Progress slightly over 1 must leave the bar exactly full: 1.01 ends as 1.
    loader->onLoadingProgress.invoke(1.01f);
    EXPECT_FLOAT_EQ(fill().fillAmount(), 1);
}

TEST_F(SceneFlowRegistryTest, ShippedLoadingScreenFillsItsBarThenOpensMain) {
    buildShippedPreload();
    // -1 lies outside the bar's 0 to 1 range and means that no sample was taken yet.
    float halfwayFill = -1;
    float lastFill = -1;
    bool opened = runUntil(
        [&] {
            // This check must come before fill(), because the bar belongs to the loading screen
            // and need not exist once Main is active.
            if (activeSceneName() == "Main") return true;
            lastFill = fill().fillAmount();
            // Keeps only the first sample at or after 3.15 s. A steady fill from 0.15 s to 6.15 s
            // would stand at (3.15 - 0.15) / 6 = 0.5 there.
            if (halfwayFill < 0 && engine.time().time() >= 3.15f) halfwayFill = lastFill;
            return false;
        },
        600);
    ASSERT_TRUE(opened);
    EXPECT_NEAR(engine.time().time(), 6.15f, 0.05f);
    EXPECT_NEAR(halfwayFill, 0.5f, 0.02f);
    // The last value seen before Main became active, so the bar was full before the switch.
    EXPECT_FLOAT_EQ(lastFill, 1);
}

}  // namespace
