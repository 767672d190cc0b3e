/*
 * Builds objects from JSON templates, using a registry filled by registerCoreComponents, and
 * checks the components that come out. One test follows a whole scene from parsing through
 * instantiation to unloading, another lets a callback list in the template switch a component on.
 * The last makes sure that a field the component does not know fails the parse with a message that
 * says where it stands.
 */
#include "core/core_components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/dont_destroy_on_load_object.h"
#include "core/injector.h"
#include "core/never_sleep.h"
#include "core/timer_component.h"
#include "core_fixture.h"
#include "platform/engine/core/application.h"
#include "platform/engine/assets/object_template.h"

namespace {

using core_testing::CoreTest;
using testing::HasSubstr;

class CoreComponentsTest : public CoreTest {
protected:
    CoreComponentsTest() { registerCoreComponents(registry); }

    engine::ObjectTemplate::Parsed parse(const std::string& text) {
        // The path is not opened here; it serves as the prefix of parse errors, which the last
        // test compares.
        return engine::ObjectTemplate::parse(text, "scenes/Core.json", registry, false);
    }

    engine::ComponentRegistry registry;
};

TEST_F(CoreComponentsTest, ASceneBuildsEveryCoreComponent) {
    // NeverSleep's effect is read back from this service, so it is installed before the scene is
    // built.
    auto app = std::make_shared<engine::Application>();
    engine.setService<engine::Application>(app);
    engine::Scene& main = engine.createScene("Main", 1);
    auto parsed = parse(R"({"objects": [
      {"name": "Managers", "components": [
        {"type": "DontDestroyOnLoadObject"},
        {"type": "TimerComponent", "id": "timer", "enabled": false},
        {"type": "InjectItem", "id": "item"},
        {"type": "NeverSleep"}
      ]},
      {"name": "Switch", "components": [
        {"type": "InjectItem", "id": "switch"}
      ]}
    ]})");
    ASSERT_TRUE(parsed.value) << parsed.error;
    auto roots = parsed.value->instantiateAll(engine, {.scene = &main, .cloneNames = false});
    ASSERT_EQ(roots.size(), 2u);
    engine::GameObject& managers = *roots[0];

    // Built switched off as the file says; the keeper moved to the survivors.
    ASSERT_TRUE(managers.getComponent<TimerComponent>());
    EXPECT_FALSE(managers.getComponent<TimerComponent>()->enabled());
    EXPECT_EQ(managers.scene(), &engine.persistentScene());
    // Both objects carry an InjectItem; the one on Managers was built first, so it is the one
    // found.
    EXPECT_EQ(Injector::GetItem<InjectItem>(), managers.getComponent<InjectItem>());
    run(1);
    EXPECT_EQ(app->sleepTimeout(), engine::kSleepTimeoutNeverSleep);

    // Switch still belongs to Main and goes with it, while Managers has moved to the persistent
    // scene. That takes the registered items from two to one.
    engine.unloadScene(main);
    run(1);
    EXPECT_TRUE(managers.isAlive());
    ASSERT_EQ(Injector::injectItems().size(), 1u);
    EXPECT_EQ(Injector::injectItems()[0].get(), managers.getComponent<InjectItem>());
}

TEST_F(CoreComponentsTest, CallbackListsSwitchCoreComponents) {
    struct Panel : engine::Component {
        engine::CallbackList onOpen;
    };
    // The registered name is what the template's "type" refers to, and the callbacks entry lets
    // the template fill onOpen.
    registry.add<Panel>("Panel").callbacks("onOpen", &Panel::onOpen);
    auto parsed = parse(R"({"objects": [{"name": "Managers", "components": [
        {"type": "TimerComponent", "id": "timer", "enabled": false},
        {"type": "Panel", "onOpen": [{"target": "timer", "op": "SetEnabled", "arg": true}]}
    ]}]})");
    ASSERT_TRUE(parsed.value) << parsed.error;
    engine::GameObject& managers = parsed.value->instantiate(engine);
    // The timer starts disabled, so finding it enabled afterwards proves that the entry found its
    // target by id and passed its argument.
    managers.getComponent<Panel>()->onOpen.invoke();
    EXPECT_TRUE(managers.getComponent<TimerComponent>()->enabled());
}

TEST_F(CoreComponentsTest, CoreComponentsHaveNoAuthoredFields) {
    for (const char* type :
         {"TimerComponent", "InjectItem", "DontDestroyOnLoadObject", "NeverSleep"}) {
        // The pieces join into one template, for example {"objects": [{"components": [{"type":
        // "NeverSleep", "delay": 1}]}]}.
        auto parsed = parse(std::string(R"({"objects": [{"components": [{"type": ")") + type +
                            R"(", "delay": 1}]}]})");
        EXPECT_FALSE(parsed.value) << type;
        EXPECT_THAT(
            parsed.error,
            HasSubstr(
                std::string("scenes/Core.json: objects[0].components[0].delay: unknown field of ") +
                type));
    }
}

}  // namespace
