// The popup manager: registration by class name, in-scene popups and
// template copies, parameters, refusals, unknown classes, and the settings
// popup closing behind an interstitial.

#include "ui/ui_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "ui/effects_registration.h"
#include "ui/popups_registration.h"
#include "ui/setting_popup.h"
#include "ui/ui_animation.h"
#include "ui_fixture.h"

using testing::HasSubstr;

namespace {

// Counts its Init calls; refuses the show when told to.
class ProbePopup : public UIPopup {
public:
    int inits = 0;
    std::string last;
    bool refuse = false;
    UIPopup* Init(const std::vector<std::any>& param) override {
        ++inits;
        // Init gets the parameters of the show that called it, so last holds the text of the
        // newest show.
        last = popupParamText(param, 0);
        // Returning null is how a popup refuses: the show then gives null and the object stays
        // inactive.
        return refuse ? nullptr : this;
    }
    std::string typeName() const override { return "ProbePopup"; }
};

class PlainPopup : public UIPopup {
public:
    std::string typeName() const override { return "PlainPopup"; }
};

engine::ComponentRegistry& testRegistry() {
    // Built once on first use and never deleted, so the class entries outlast the engine of every
    // test that uses them.
    static engine::ComponentRegistry* registry = [] {
        auto* r = new engine::ComponentRegistry();
        registerEffectsComponents(*r);
        registerPopupComponents(*r);
        // The name equals what typeName() returns and is also the key under which dictionaryPopup
        // is read below.
        r->add<ProbePopup>("ProbePopup").base<UIPopup>();
        r->add<PlainPopup>("PlainPopup").base<UIPopup>();
        return r;
    }();
    return *registry;
}

class UIManagerTest : public ui_testing::UiTest {
protected:
    UIManagerTest() {
        // A second sink beside the one of the base fixture: that one keeps errors only, this one
        // keeps every level, so warnings can be counted too.
        sink_ = engine::addLogSink([this](engine::LogLevel, const std::string& text) { logged.push_back(text); });
        auto opened = engine::Assets::open(eng, BT_SOURCE_DIR "/tests/data/ui", {}, testRegistry());
        if (!opened.value) throw std::runtime_error(opened.error);
        eng.setService<engine::Assets>(opened.value);
        manager = eng.createObject("UIManager").addComponent<UIManager>();
    }
    // The engine belongs to the base fixture and is destroyed after logged. Removing the sink here
    // keeps whatever the engine still logs from being written to a vector that is already gone.
    ~UIManagerTest() override { engine::removeLogSink(sink_); }

    // An in-scene popup of type T (inactive), with a panel child and, when asked, a UIAnimation.
    template <class T>
    T* inScene(const std::string& name, bool animated = false) {
        engine::GameObject& o = eng.createObject(name);
        // Switched off before the components go on, so the popup starts hidden and a test that
        // finds it active knows a show did it.
        o.setActive(false);
        // The first child, whose scale the animation test reads through child(0).
        eng.createChild(o, "Panel");
        if (animated) o.addComponent<UIAnimation>();
        return o.addComponent<T>();
    }
    // An entry names either a popup in the scene or a prefab path; the two helpers fill one and
    // leave the other empty.
    void add(UIPopup* popup) { manager->popupProperties.push_back({popup, "", nullptr}); }
    void addPrefab(const std::string& path) { manager->popupProperties.push_back({nullptr, path, nullptr}); }
    // Matches whole messages, not parts of them, so the expected text must be exactly what is
    // logged.
    int count(const std::string& text) const { return static_cast<int>(std::count(logged.begin(), logged.end(), text)); }

    UIManager* manager = nullptr;
    std::vector<std::string> logged;

private:
    engine::LogSinkId sink_ = 0;
};

// Four entries of two classes: First registers ProbePopup, Second and the prefab are its
// duplicates and give one warning each, and Plain makes the second key.
TEST_F(UIManagerTest, ASecondEntryOfAClassWarnsOnceEachAndTheFirstStaysReachable) {
    ProbePopup* first = inScene<ProbePopup>("First");
    add(first);
    add(inScene<ProbePopup>("Second"));
    addPrefab("UI/Probe");
    add(inScene<PlainPopup>("Plain"));
    bool called = false;
    manager->Init([&] { called = true; });
    // Checked with no frame in between, so Init has to run its callback before it returns.
    EXPECT_TRUE(called);
    EXPECT_EQ(count("WARNING: Popup has duplicate"), 2);
    EXPECT_EQ(manager->dictionaryPopup.size(), 2u);
    EXPECT_EQ(manager->GetPopup<ProbePopup>(), first);
}

TEST_F(UIManagerTest, AnInSceneShownTwiceIsTheSameObjectInitialisedAgain) {
    ProbePopup* popup = inScene<ProbePopup>("Probe");
    add(popup);
    manager->Init(nullptr);
    EXPECT_EQ(manager->ShowPopup<ProbePopup>({std::string("one")}), popup);
    EXPECT_EQ(manager->ShowPopup<ProbePopup>({std::string("two")}), popup);
    // There is no hide between the two shows: a popup already on screen is still initialised again
    // with the new parameters.
    EXPECT_EQ(popup->inits, 2);
    EXPECT_EQ(popup->last, "two");
    EXPECT_TRUE(popup->gameObject().activeSelf());
    manager->HidePopup<ProbePopup>();
    EXPECT_FALSE(popup->gameObject().activeSelf());
    // Hiding an in-scene popup only deactivates it; unlike a template copy, it is there for the
    // next show.
    EXPECT_TRUE(popup->isAlive());
}

TEST_F(UIManagerTest, ATemplateCopyIsReusedUntilItsHideStarts) {
    addPrefab("UI/Probe");
    manager->Init(nullptr);
    ProbePopup* a = manager->ShowPopup<ProbePopup>({std::string("first")});
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isInScene);
    EXPECT_NE(a, manager->dictionaryPopup.at("ProbePopup").popup.get());  // not the template
    EXPECT_EQ(a->gameObject().name(), "Probe(Clone)");
    EXPECT_EQ(manager->GetPopup<ProbePopup>(), a);
    // GetPopup found the copy made by the show instead of making another, so the container still
    // holds one.
    EXPECT_EQ(manager->popupContainer.size(), 1u);

    engine::Ref<ProbePopup> held(a);
    a->Hide();
    // The copy leaves the container as soon as its hide starts, not when the animation ends. That
    // is why the next GetPopup makes a new one while the old is still shrinking.
    EXPECT_TRUE(manager->popupContainer.empty());
    ProbePopup* b = manager->GetPopup<ProbePopup>();
    ASSERT_NE(b, nullptr);
    // Both copies are alive at this point, so different addresses do mean different objects.
    EXPECT_NE(b, a);
    // The first copy goes once its hide animation has ended; the new one stays.
    frames(framesFor(0.25f) - 2);
    // framesFor(0.25f) is 1 + 15 = 16, so after 14 frames the hide is still running. Three more
    // make 17, one past its end.
    EXPECT_TRUE(held);
    frames(3);
    EXPECT_FALSE(held);
    EXPECT_TRUE(b->isAlive());
}

TEST_F(UIManagerTest, ACopyWithoutAnimationGoesWithItsWholeRootAtTheEndOfTheFrame) {
    addPrefab("UI/Plain");
    manager->Init(nullptr);
    PlainPopup* copy = manager->ShowPopup<PlainPopup>();
    ASSERT_NE(copy, nullptr);
    // In this prefab the popup sits below the root, so the reference watches the parent:
    // destroying only the popup's own object would leave the root behind and fail the test.
    engine::Ref<engine::GameObject> root(copy->gameObject().parent());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "Plain Root(Clone)");
    copy->Hide();
    eng.tick();
    EXPECT_FALSE(root);
}

TEST_F(UIManagerTest, APopupThatRefusesItsParametersIsNotShown) {
    ProbePopup* popup = inScene<ProbePopup>("Probe");
    popup->refuse = true;
    add(popup);
    manager->Init(nullptr);
    EXPECT_EQ(manager->ShowPopup<ProbePopup>(), nullptr);
    // A refusal is logged with this message although the popup is registered.
    EXPECT_EQ(count("Cant Find Popup"), 1);
    EXPECT_FALSE(popup->gameObject().activeSelf());
}

TEST_F(UIManagerTest, AClassNeverRegisteredIsAnErrorNamingItAndNothingHappens) {
    manager->Init(nullptr);
    EXPECT_EQ(manager->ShowPopup<ProbePopup>(), nullptr);
    manager->HidePopup<ProbePopup>();
    EXPECT_EQ(manager->GetPopup<ProbePopup>(), nullptr);
    // Show, hide and get each log one error. The assertion stops the test here if there are none,
    // before errors[0] is read.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_THAT(errors[0], HasSubstr("no popup registered as ProbePopup"));
}

TEST_F(UIManagerTest, EntriesThatGiveNoPopupAreErrorsAndTheOthersStillRegister) {
    addPrefab("UI/Empty");
    addPrefab("UI/Missing");
    // A default entry, with neither a popup nor a path.
    manager->popupProperties.push_back({});
    addPrefab("UI/Plain");
    manager->Init(nullptr);
    // The number in each message is the entry's index from 0. The good entry at index 3 comes
    // after the three bad ones, so reaching it proves that Init goes on past errors.
    ASSERT_EQ(errors.size(), 3u) << testing::PrintToString(errors);
    EXPECT_THAT(errors[0], HasSubstr("popupProperties[0]: UI/Empty holds no popup"));
    EXPECT_THAT(errors[1], HasSubstr("popupProperties[1]: "));
    EXPECT_THAT(errors[1], HasSubstr("UI/Missing"));
    EXPECT_THAT(errors[2], HasSubstr("popupProperties[2]: no popup and no prefab"));
    EXPECT_NE(manager->GetPopup<PlainPopup>(), nullptr);
}

TEST_F(UIManagerTest, TheSettingsPopupHidesAtOnceWhenNoInterstitialIsShown) {
    SettingPopup* settings = inScene<SettingPopup>("Settings");
    add(settings);
    manager->Init(nullptr);
    manager->ShowSetting();
    EXPECT_TRUE(settings->gameObject().activeSelf());
    // No frame runs before the check, so the hide must take effect within the call.
    manager->HideSetting();
    EXPECT_FALSE(settings->gameObject().activeSelf());
}

TEST_F(UIManagerTest, AnInSceneShownAgainDuringItsHideStaysShown) {
    ProbePopup* popup = inScene<ProbePopup>("Probe", true);
    add(popup);
    manager->Init(nullptr);
    manager->ShowPopup<ProbePopup>();
    // 31 frames, enough for the half-second show animation to land at full scale.
    frames(framesFor(0.5f));
    EXPECT_FLOAT_EQ(ui_testing::uniform(*popup->gameObject().child(0)), 1);
    manager->HidePopup<ProbePopup>();
    // Five of the 16 frames a hide takes, so the popup is caught halfway and still active.
    frames(5);
    EXPECT_TRUE(popup->gameObject().activeSelf());
    manager->ShowPopup<ProbePopup>();
    // 31 frames also outlast the 11 that were left of the interrupted hide. Had its ending
    // survived the new show, the popup would be inactive by now.
    frames(framesFor(0.5f));
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(ui_testing::uniform(*popup->gameObject().child(0)), 1);
    // A hide that runs to its end deactivates it.
    manager->HidePopup<ProbePopup>();
    // This time nothing interrupts the hide, and its 16 frames are just enough.
    frames(framesFor(0.25f));
    EXPECT_FALSE(popup->gameObject().activeSelf());
}

}  // namespace
