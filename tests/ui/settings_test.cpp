// The player's switches: the slider switch, the toggles that write the sound,
// music and vibration flags through, the in-level settings popup (its
// switches follow the managers; closing asks for an interstitial; the back key
// closes it) and the stand-alone dialog with its own stored switches.

#include "ui/setting_popup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/fake_ads.h"
#include "audio/sound_manager.h"
#include "audio/vibrate_manager.h"
#include "core/base_scene.h"
#include "levelflow/level_loop_fixture.h"
#include "platform/engine/audio/audio_listener.h"
#include "platform/services/haptics.h"
#include "ui/back_close.h"
#include "ui/easy_setting.h"
#include "ui/settings_dialog.h"
#include "ui/slice_on_off.h"

using testing::ElementsAre;

namespace {

using levelflow_test::LevelLoopTest;
using popup_testing::uiChild;

class SettingsTest : public LevelLoopTest {
protected:
    SettingsTest() {
        canvas = &engine.createObject("Settings Canvas");
        canvas->addComponent<engine::Canvas>();
        canvas->addComponent<engine::RectTransform>();
    }
    // The listener's volume and the back list are static and outlive a test, so both are reset
    // here for the next one.
    ~SettingsTest() override {
        engine::AudioListener::setVolume(1);
        BaseScene::backObjs.clear();
    }

    // A switch with its knob and the two marks (on at x -37, off at x 37).
    SliceOnOff* makeSlice(engine::GameObject& parent, const std::string& name) {
        engine::GameObject& o = uiChild(engine, parent, name);
        auto* slice = o.addComponent<SliceOnOff>();
        // The background image sits on the same object as the switch, while the marks, knob and
        // text are children; the references are set by hand because no asset is loaded.
        slice->bgSlice.reset(o.addComponent<engine::Image>());
        engine::GameObject& on = uiChild(engine, o, "Mark On");
        on.getComponent<engine::RectTransform>()->setAnchoredPosition({-37, 0});
        engine::GameObject& off = uiChild(engine, o, "Mark Off");
        off.getComponent<engine::RectTransform>()->setAnchoredPosition({37, 0});
        slice->pointOn.reset(on.getComponent<engine::RectTransform>());
        slice->pointOff.reset(off.getComponent<engine::RectTransform>());
        slice->circle.reset(uiChild(engine, o, "Knob").addComponent<engine::Image>());
        slice->status.reset(popup_testing::textOn(engine, o, "Status"));
        return slice;
    }
    // Read as an anchored position, the same measure as the marks, so it can be compared with -37
    // and 37 directly.
    static float knobX(const SliceOnOff& s) {
        return s.circle->gameObject().getComponent<engine::RectTransform>()->anchoredPosition().x;
    }
    static void click(engine::Selectable& control) {
        control.onPointerDown();
        control.onPointerUp(true);
    }
    // Runs the slide's length at 60 frames a second, with one frame to start and one to spare,
    // because the cast drops a fraction. A slide of 0.25 s would take 1 + 15 + 1 = 17 frames.
    void settle() { run(1 + static_cast<int>(SliceOnOff::kSlideSeconds * 60) + 1); }

    engine::GameObject* canvas = nullptr;
};

// --- the slider switch ------------------------------------------------------

struct SlideCase {
    const char* name;
    bool from;
    bool byClick;  // else SetOn(!from)
    // The text is the opposite of isOn(): in the settings popup a switch that is on means muted,
    // so its label reads Off.
    const char* status;
    float knob;
    const char* called;
};

class SlideTest : public SettingsTest, public testing::WithParamInterface<SlideCase> {};

TEST_P(SlideTest, TheKnobSlidesToTheMarkAndTheCallbackOfTheReachedStateRuns) {
    const SlideCase& c = GetParam();
    SliceOnOff* slice = makeSlice(*canvas, "Switch");
    // The starting state is reached and settled before the callbacks are attached, so this first
    // slide cannot add to called.
    slice->SetOn(c.from);
    settle();
    std::vector<std::string> called;
    slice->onClickOn = [&] { called.push_back("on"); };
    slice->onClickOff = [&] { called.push_back("off"); };
    if (c.byClick)
        click(*slice);
    else
        slice->SetOn(!c.from);
    // State and text change within the call; the knob and the callback follow later.
    EXPECT_EQ(slice->isOn(), !c.from);
    EXPECT_EQ(slice->status->text(), c.status);
    EXPECT_TRUE(called.empty()) << "the callback waits for the knob";
    settle();
    EXPECT_FLOAT_EQ(knobX(*slice), c.knob);
    // Exactly one entry: the callback of the state that was left must not run, nor the right one
    // twice.
    EXPECT_THAT(called, ElementsAre(c.called));
}

// Both directions by click and by SetOn, since the two ways in must end alike.
INSTANTIATE_TEST_SUITE_P(
    Switch, SlideTest,
    testing::Values(SlideCase{"ClickOnToOff", true, true, "On", 37, "off"},
                    SlideCase{"ClickOffToOn", false, true, "Off", -37, "on"},
                    SlideCase{"SetOnFromOff", false, false, "Off", -37, "on"},
                    SlideCase{"SetOffFromOn", true, false, "On", 37, "off"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the toggles that write the flags -----------------------------------------

struct EasyCase {
    const char* name;
    EasySetting::Type type;
    // With reverse set, a toggle that is on means muted; without it, on means audible.
    bool reverse;
    // The stored flag is 1 for muted, whatever reverse says.
    bool storedMuted;
    // Equals storedMuted when reversed and its opposite otherwise: a stored 1 gives off for
    // MusicOnAMutedDevice and on for SoundMutedReversed.
    bool toggleOn;      // at start
    const char* fired;  // at start
};

class EasySettingTest : public SettingsTest, public testing::WithParamInterface<EasyCase> {
protected:
    // Maps a type to the key its manager stores under; a type other than Sfx or Music falls
    // through to vibration.
    static const char* key(EasySetting::Type t) {
        return t == EasySetting::Type::Sfx     ? SoundManager::kSoundKey
               : t == EasySetting::Type::Music ? SoundManager::kMusicKey
                                               : VibrateManager::kVibrateKey;
    }
};

TEST_P(EasySettingTest, StartsFromTheStoredFlagAndWritesEveryChangeThrough) {
    const EasyCase& c = GetParam();
    // Must be stored before run(1), in which the setting starts and reads the flag.
    store->setInt(key(c.type), c.storedMuted ? 1 : 0);
    engine::GameObject& o = uiChild(engine, *canvas, "Toggle");
    auto* toggle = o.addComponent<engine::Toggle>();
    // Starts at the wrong value, so the check after the first frame proves that the stored flag
    // moved the toggle.
    toggle->setIsOn(!c.toggleOn, false);
    auto* setting = o.addComponent<EasySetting>();
    setting->type = c.type;
    setting->reverse = c.reverse;
    std::vector<std::string> fired;
    setting->on.add([&] { fired.push_back("on"); });
    setting->off.add([&] { fired.push_back("off"); });
    run(1);
    EXPECT_EQ(toggle->isOn(), c.toggleOn);
    // Starting may fire more than once, so just the last event counts; the assert keeps back()
    // from being called on an empty vector.
    ASSERT_FALSE(fired.empty());
    EXPECT_EQ(fired.back(), c.fired);
    // Bringing the toggle in line must not write a changed flag back.
    EXPECT_EQ(store->getInt(key(c.type), -1), c.storedMuted ? 1 : 0);

    fired.clear();
    // A flip of the toggle flips the flag with or without reverse, and from here exactly one event
    // is expected.
    toggle->setIsOn(!c.toggleOn);
    EXPECT_EQ(store->getInt(key(c.type), -1), c.storedMuted ? 0 : 1);
    EXPECT_THAT(fired, ElementsAre(c.toggleOn ? "off" : "on"));
    const std::string name = c.type == EasySetting::Type::Sfx     ? "Sfx"
                             : c.type == EasySetting::Type::Music ? "Music"
                                                                  : "Vibrate";
    // The line gives the toggle's new value, not the flag's: in SoundMutedReversed it is "toggle
    // Sfx: False" while the store goes from 1 to 0. It must appear once.
    EXPECT_EQ(count("toggle " + name + ": " + (c.toggleOn ? "False" : "True")), 1);
}

// Covers a muted and an unmuted flag, each read straight and reversed.
INSTANTIATE_TEST_SUITE_P(
    Flags, EasySettingTest,
    testing::Values(EasyCase{"MusicOnAMutedDevice", EasySetting::Type::Music, false, true, false, "off"},
                    EasyCase{"MusicPlaying", EasySetting::Type::Music, false, false, true, "on"},
                    EasyCase{"SoundMutedReversed", EasySetting::Type::Sfx, true, true, true, "on"},
                    EasyCase{"VibrationOnReversed", EasySetting::Type::Vibrate, true, false, false, "off"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, MutingTheEffectsThroughTheToggleSilencesTheSpeakerAtOnce) {
    SoundManager* sound = SoundManager::Instance();
    engine::GameObject& o = uiChild(engine, *canvas, "Sound");
    auto* toggle = o.addComponent<engine::Toggle>();
    o.addComponent<EasySetting>()->type = EasySetting::Type::Sfx;
    run(1);
    // reverse is left at its default, so on means audible. Had the toggle started off, the next
    // call would change nothing and the test would prove nothing.
    ASSERT_TRUE(toggle->isOn());
    toggle->setIsOn(false);
    ASSERT_NE(sound->speaker.get(), nullptr);
    // Checks the live speaker as well as the flag, with no frame in between.
    EXPECT_TRUE(sound->speaker->mute());
    EXPECT_TRUE(SoundManager::IsMuteSound());
}

// --- the in-level popup -----------------------------------------------------------

class SettingPopupTest : public SettingsTest {
protected:
    SettingPopupTest() {
        engine::GameObject& o = uiChild(engine, *canvas, "SettingPopup");
        // Kept inactive while its parts are wired, so that ShowSetting is what first brings it up.
        o.setActive(false);
        popup = o.addComponent<SettingPopup>();
        popup->sliceSound.reset(makeSlice(o, "Sound"));
        popup->sliceMusic.reset(makeSlice(o, "Music"));
        popup->sliceVibrate.reset(makeSlice(o, "Vibrate"));
        for (auto [slice, type] : {std::pair{popup->sliceSound.get(), EasySetting::Type::Sfx},
                                   std::pair{popup->sliceMusic.get(), EasySetting::Type::Music},
                                   std::pair{popup->sliceVibrate.get(), EasySetting::Type::Vibrate}}) {
            auto* setting = slice->gameObject().addComponent<EasySetting>();
            setting->type = type;
            // These switches show muted as on, which is what muted() reads from them.
            setting->reverse = true;
        }
        auto* back = o.addComponent<BackClose>();
        // Sends the back key through Close, the same call the tests make for the close button.
        back->onBack.add([this] { popup->Close(); });
        // The manager is given the popup before Init, and ShowSetting then shows it.
        popups.manager->popupProperties.push_back({engine::Ref<UIPopup>(popup), "", nullptr});
        popups.manager->Init(nullptr);
        scene = engine.createObject("Scene").addComponent<BaseScene>();
    }
    // Which switches stand at muted: sound, music, vibration.
    std::vector<bool> muted() const {
        return {popup->sliceSound->isOn(), popup->sliceMusic->isOn(), popup->sliceVibrate->isOn()};
    }

    SettingPopup* popup = nullptr;
    BaseScene* scene = nullptr;
};

TEST_F(SettingPopupTest, EachShowPutsTheSwitchesWhereTheManagersStand) {
    // Music alone is muted before the first show, so one knob must stand at -37 while the sound's
    // stands at 37.
    store->setInt(SoundManager::kMusicKey, 1);
    popups.manager->ShowSetting();
    settle();
    EXPECT_THAT(muted(), ElementsAre(false, true, false));
    EXPECT_FLOAT_EQ(knobX(*popup->sliceMusic), -37);
    EXPECT_FLOAT_EQ(knobX(*popup->sliceSound), 37);

    // Vibration switched off while the popup was closed.
    popup->gameObject().setActive(false);
    // Written straight to the store, past the switches, so the popup can learn of it only by
    // reading again at the next show. It was hidden with setActive to keep Close and its
    // interstitial out of this test.
    store->setInt(VibrateManager::kVibrateKey, 1);
    popups.manager->ShowSetting();
    settle();
    EXPECT_THAT(muted(), ElementsAre(false, true, true));
}

TEST_F(SettingPopupTest, ClickingASwitchMutesAndTheNextShowKeepsIt) {
    popups.manager->ShowSetting();
    settle();
    click(*popup->sliceSound);
    // Checked without settle(): the flag is written at the click and does not wait for the knob,
    // unlike the switch's own callbacks.
    EXPECT_TRUE(SoundManager::IsMuteSound());
    EXPECT_FALSE(SoundManager::IsMuteMusic());
    popup->gameObject().setActive(false);
    popups.manager->ShowSetting();
    settle();
    EXPECT_THAT(muted(), ElementsAre(true, false, false));
}

TEST_F(SettingPopupTest, ClosingAsksForTheHideSettingInterstitialThenHides) {
    ads_testing::FakeAds* provider = nullptr;
    // Puts a fake provider behind the ads and hands back a pointer to it; it must be in place
    // before Close asks for an interstitial.
    ads_testing::makeFacade(engine, true, &provider);
    popups.manager->ShowSetting();
    run(2);
    popup->Close();
    EXPECT_THAT(provider->interstitials, ElementsAre("Hide Setting"));
    EXPECT_TRUE(popup->gameObject().activeSelf()) << "the popup waits for the interstitial";
    // The hide hangs on this call; the 30 frames after it leave half a second for the hide
    // animation.
    provider->closeInterstitial();
    run(30);
    EXPECT_FALSE(popup->gameObject().activeSelf());
}

TEST_F(SettingPopupTest, TheBackKeyClosesThePopupTheWayItsCloseButtonDoes) {
    popups.manager->ShowSetting();
    run(2);
    // No fake ads are set up here, and the close goes on to the hide by itself.
    scene->ProcessBackBtn();
    run(30);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    EXPECT_EQ(popupEvents("SettingPopup", "hide"), 1);
    // A hidden popup must leave the static back list, or the next back key would still go to it.
    EXPECT_TRUE(BaseScene::backObjs.empty());
}

// --- the stand-alone dialog ---------------------------------------------------------

class SettingsDialogTest : public SettingsTest {
protected:
    SettingsDialog* makeDialog() {
        engine::GameObject& o = uiChild(engine, *canvas, "SettingDialog");
        o.setActive(false);
        auto* d = o.addComponent<SettingsDialog>();
        // Without the animation Show takes effect within the call, so the tests can check straight
        // after it without running frames.
        d->isAnim = false;
        d->soundToggle.reset(uiChild(engine, o, "Sound").addComponent<engine::Toggle>());
        d->vibrationToggle.reset(uiChild(engine, o, "Vibration").addComponent<engine::Toggle>());
        d->soundToggleOnGraphic.reset(&uiChild(engine, o, "Sound On"));
        d->soundToggleOffGraphic.reset(&uiChild(engine, o, "Sound Off"));
        return d;
    }
};

TEST_F(SettingsDialogTest, AFreshInstallOpensWithSoundAndHapticsOn) {
    // Nothing is stored yet, so both answers are the defaults.
    EXPECT_TRUE(SettingsDialog::SoundOn());
    EXPECT_TRUE(SettingsDialog::VibrationOn());
    // Both outputs are put in the wrong state first, so the values checked below must come from
    // Show.
    engine::AudioListener::setVolume(0.25f);
    services::haptics().setHapticsActive(false);
    SettingsDialog* d = makeDialog();
    d->Show();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
    EXPECT_TRUE(services::haptics().hapticsActive());
    EXPECT_TRUE(d->soundToggle->isOn());
    EXPECT_TRUE(d->soundToggleOnGraphic->activeSelf());
    EXPECT_FALSE(d->soundToggleOffGraphic->activeSelf());
}

struct DialogSwitchCase {
    const char* name;
    bool sound;  // else vibration
};

class DialogSwitchTest : public SettingsDialogTest, public testing::WithParamInterface<DialogSwitchCase> {};

TEST_P(DialogSwitchTest, TurningASwitchOffStoresItAndLeavesTheSoundManagersFlagsAlone) {
    // The two flags get different values, so a stray write of either 0 or 1 to both would show.
    store->setInt(SoundManager::kSoundKey, 0);
    store->setInt(SoundManager::kMusicKey, 1);
    SettingsDialog* d = makeDialog();
    d->Show();
    engine::Toggle* toggle = GetParam().sound ? d->soundToggle.get() : d->vibrationToggle.get();
    toggle->setIsOn(false);

    const char* key = GetParam().sound ? SettingsDialog::SOUND_ON : SettingsDialog::VIBRATION_ON;
    // The dialog's keys mean on, so 0 is off here, while in the managers' keys 0 means not muted.
    EXPECT_EQ(store->getInt(key, -1), 0);
    // Each switch must leave the other's output alone: Sound off gives volume 0 with haptics still
    // active, Vibration off gives volume 1 with haptics inactive.
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), GetParam().sound ? 0.0f : 1.0f);
    EXPECT_EQ(services::haptics().hapticsActive(), GetParam().sound);
    EXPECT_EQ(store->getInt(SoundManager::kSoundKey, -1), 0);
    EXPECT_EQ(store->getInt(SoundManager::kMusicKey, -1), 1);

    // Opened again, the dialog applies what it stored.
    engine::AudioListener::setVolume(1);
    // Forced on before reopening; otherwise both outputs would still hold what the toggle left,
    // and the second Show would prove nothing.
    services::haptics().setHapticsActive(true);
    d->gameObject().setActive(false);
    d->Show();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), GetParam().sound ? 0.0f : 1.0f);
    EXPECT_EQ(services::haptics().hapticsActive(), GetParam().sound);
}

INSTANTIATE_TEST_SUITE_P(Switches, DialogSwitchTest,
                         testing::Values(DialogSwitchCase{"Sound", true},
                                         DialogSwitchCase{"Vibration", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
