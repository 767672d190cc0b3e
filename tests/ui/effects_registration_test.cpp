/*
 * Checks that JSON prefab text becomes live effect components with the authored values, and that
 * bad text is refused with an error that helps find the mistake. The fixture fills one component
 * registry, writes files into a temporary directory and loads them through an asset service rooted
 * there. The main test then instantiates the template, compares fields, invokes a callback list
 * wired in the JSON and steps frames to watch the called operations take effect. Two tests skip
 * the asset service and parse the text directly, which works only while no sound clip has to be
 * read.
 */
#include "ui/effects_registration.h"

#include <gtest/gtest.h>

#include "audio/click_sound.h"
#include "audio/play_sound.h"
#include "audio/sound_asset.h"
#include "audio/temp_dir.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/animation/skeleton_animation.h"
#include "ui/animation_sequence.h"
#include "ui/data_animation.h"
#include "ui/effect_alpha_show.h"
#include "ui/effect_btn_scale.h"
#include "ui/effect_slide.h"
#include "ui/fade_function.h"
#include "ui/sequence_active.h"
#include "ui/ui_animation.h"
#include "ui/ui_fixture.h"

namespace {

// A level-like component whose callback list the file wires.
class Trigger : public engine::Component {
public:
    // Filled from the "calls" array, where an entry names a target id, an operation and sometimes
    // an argument; invoke() runs them all.
    engine::CallbackList calls;
    // A list of records, here to check that a string list and a reference to a component survive
    // inside a nested record.
    std::vector<DataAnimation> wins;
};

// The trigger at the root refers to ids such as "seq", "scale" and "hero" that are defined further
// down, so references to objects read later are covered too. The second "data" entry leaves out
// "ease" on purpose, and the children "a" and "b" give SequenceActive something to step through.
constexpr const char* kPrefab = R"({"objects": [{
  "name": "Popup",
  "components": [
    {"type": "UIAnimation", "id": "anim", "isChild": false, "durationShow": 0.4, "durationHide": 0.2,
     "showKey": "in", "hideKey": "out"},
    {"type": "Trigger", "id": "trigger",
     "wins": [{"animation": ["wave", "still"], "loop": true, "skeletonAnimation": {"ref": "hero"}}],
     "calls": [
       {"target": "seq", "op": "Play"},
       {"target": "reveal", "op": "Next"},
       {"target": "scale", "op": "SetFromScale", "arg": 0.5},
       {"target": "slide", "op": "ImHide"},
       {"target": "sound", "op": "Dispose"}
     ]}
  ],
  "children": [
    {"name": "Panel", "id": "panel", "components": [
      {"type": "EffectBtnScale", "id": "scale", "toScale": 1.2, "timePerforme": 0.1,
       "_EaseType": "OutBack", "_EaseCloseType": "InOutQuad"},
      {"type": "EffectSlide", "id": "slide", "typeEffect": "FromTop", "moveTo": [1, 2]},
      {"type": "PlaySound", "id": "sound", "audio": "sounds/beep.json"}
    ]},
    {"name": "Sequence", "components": [
      {"type": "AnimationSequence", "id": "seq", "isSequence": true, "data": [
        {"type": "LocalMove", "transform": {"ref": "panel"}, "target": [3, 0], "duration": 0.1,
         "delay": 0, "ease": "Linear", "value": 0},
        {"type": "Scale", "transform": {"ref": "panel"}, "target": [2, 2, 1], "duration": 0.1}
      ]},
      {"type": "SequenceActive", "id": "reveal", "delay": [0.5]}
    ], "children": [{"name": "a"}, {"name": "b"}]},
    {"name": "Hero", "components": [{"type": "SkeletonAnimation", "id": "hero"}]}
  ]
}]})";

class EffectsRegistrationTest : public ui_testing::UiTest {
protected:
    EffectsRegistrationTest() {
        // All types have to be in the registry before a load, because the prefab names them only
        // by string.
        registerEffectsComponents(registry);
        registry.add<Trigger>("Trigger")
            .callbacks("calls", &Trigger::calls)
            .field("wins", &Trigger::wins);
        registry.add<engine::SkeletonAnimation>("SkeletonAnimation");
        dir.write("sounds/beep.json",
                  R"({"notes": [{"wave": "square", "frequency": 600, "duration": 0.05}]})");
    }
    // Overwrites the same Popup.json on each call and builds a new asset service for it. That
    // service is gone when this returns, so the template handed back has to stand on its own. A
    // refused file gives a null pointer and fills error.
    std::shared_ptr<const engine::ObjectTemplate> load(const std::string& text,
                                                       std::string* error) {
        dir.write("resources/Popup.json", text);
        engine::Assets assets(eng, dir.path(), engine::Catalogue{}, {}, registry);
        // Comes before loadAs(), since the clip named by a PlaySound is read while the prefab is
        // loading.
        registerAudioAssetKinds(assets);
        return assets.loadAs<engine::ObjectTemplate>("Popup", error);
    }

    engine::ComponentRegistry registry;
    testing_support::TempDir dir;
};

TEST_F(EffectsRegistrationTest, AFileSetsTheAuthoredFieldsAndCallsTheOperations) {
    std::string error;
    auto prefab = load(kPrefab, &error);
    ASSERT_TRUE(prefab) << error;
    engine::GameObject& root = prefab->instantiate(eng);

    auto* anim = root.getComponent<UIAnimation>();
    ASSERT_TRUE(anim);
    EXPECT_FALSE(anim->isChild);
    EXPECT_FLOAT_EQ(anim->durationShow, 0.4f);
    EXPECT_FLOAT_EQ(anim->durationHide, 0.2f);
    EXPECT_EQ(anim->showKey, "in");
    EXPECT_EQ(anim->hideKey, "out");

    engine::GameObject* panel = root.findChild("Panel");
    auto* scale = panel->getComponent<EffectBtnScale>();
    EXPECT_FLOAT_EQ(scale->toScale, 1.2f);
    EXPECT_FLOAT_EQ(scale->timePerforme, 0.1f);  // a field of the base
    EXPECT_EQ(scale->easeType, engine::Ease::OutBack);
    EXPECT_EQ(scale->easeCloseType, engine::Ease::InOutQuad);
    auto* slide = panel->getComponent<EffectSlide>();
    EXPECT_EQ(slide->typeEffect, TypeEffect::FromTop);
    auto* sound = panel->getComponent<PlaySound>();
    ASSERT_TRUE(sound->audio);
    // The clip is named after its file without folder or extension: "sounds/beep.json" gives
    // "beep".
    EXPECT_EQ(sound->audio->name(), "beep");

    auto* seq = root.findChild("Sequence")->getComponent<AnimationSequence>();
    ASSERT_EQ(seq->data.size(), 2u);
    EXPECT_EQ(seq->data[0].type, AnimationType::LocalMove);
    // The reference leads to the panel of this instance, not to something held by the template.
    EXPECT_EQ(seq->data[0].transform.get(), panel);
    EXPECT_EQ(seq->data[1].ease, engine::Ease::Linear);  // the record's default
    auto* trigger = root.getComponent<Trigger>();
    ASSERT_EQ(trigger->wins.size(), 1u);
    EXPECT_EQ(trigger->wins[0].animation, (std::vector<std::string>{"wave", "still"}));
    EXPECT_EQ(trigger->wins[0].skeletonAnimation.get(),
              root.findChild("Hero")->getComponent<engine::SkeletonAnimation>());

    // No frame runs between invoke() and the next three checks, so they cover what the operations
    // do at once. ImHide puts the panel at its moveTo, (1, 2), before the sequence started by Play
    // has moved it.
    trigger->calls.invoke();
    EXPECT_FLOAT_EQ(scale->fromScale, 0.5f);
    EXPECT_EQ(panel->transform().position(), (engine::Vec3{1, 2, 0}));
    EXPECT_EQ(root.findChild("Sequence")->getComponent<SequenceActive>()->index, 1);
    // The two steps last 0.1 s each and run one after the other, so both need 0.2 s; the scale of
    // the second step proves the sequence reached its end.
    frames(framesFor(0.2f) + 1);
    EXPECT_EQ(panel->transform().localScale(), (engine::Vec3{2, 2, 1}));
}

// Writes each ease with easeName() and expects the reader to give the same value back. The loop
// counts from 0 up to Spring, so an ease placed after Spring in the enum would not be tried.
TEST_F(EffectsRegistrationTest, EveryEaseIsReadByItsName) {
    for (int i = 0; i <= static_cast<int>(engine::Ease::Spring); ++i) {
        auto ease = static_cast<engine::Ease>(i);
        std::string text =
            R"({"objects": [{"components": [{"type": "BehaviourController", "_EaseType": ")" +
            std::string(engine::easeName(ease)) + R"("}]}]})";
        auto parsed = engine::ObjectTemplate::parse(text, "ease.json", registry);
        ASSERT_TRUE(parsed.value) << parsed.error;
        auto* c = parsed.value->instantiate(eng).getComponent<BehaviourController>();
        EXPECT_EQ(c->easeType, ease) << engine::easeName(ease);
    }
}

// One refused component: its JSON text, and a piece of text that the error has to contain.
struct BadField {
    const char* name;
    const char* component;
    const char* expected;
    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const BadField& c, std::ostream* os) { *os << c.name; }
};

class BadEffectsFieldTest : public EffectsRegistrationTest,
                            public testing::WithParamInterface<BadField> {};

// Wraps the component in a minimal prefab, so the only thing wrong is the field under test.
TEST_P(BadEffectsFieldTest, IsRefusedNamingTheFileAndTheField) {
    std::string text =
        std::string(R"({"objects": [{"components": [)") + GetParam().component + "]}]}";
    std::string error;
    EXPECT_FALSE(load(text, &error));
    EXPECT_NE(error.find("Popup.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// BadSound names Popup.json, which load() has just written: the file exists but is no clip, unlike
// in MissingSound. UnknownAnimationType expects the position in the list as well, "data[0].type".
// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadEffectsFieldTest,
    testing::Values(
        BadField{"UnknownEase", R"({"type": "EffectBtnScale", "_EaseType": "Bouncy"})",
                 "_EaseType"},
        BadField{"MissingSound", R"({"type": "PlaySound", "audio": "sounds/none.json"})",
                 "sounds/none.json"},
        BadField{"BadSound", R"({"type": "PlaySound", "audio": "resources/Popup.json"})", "audio"},
        BadField{"SoundOutside", R"({"type": "PlaySound", "audio": "../beep.json"})",
                 "not a relative path"},
        BadField{"UnknownAnimationType",
                 R"({"type": "AnimationSequence", "data": [{"type": "Spin"}]})", "data[0].type"},
        BadField{"WrongKind", R"({"type": "SequenceActive", "delay": 1})", "delay"}),
    [](const auto& info) { return info.param.name; });

// Parsing without an asset service leaves nothing to resolve the path with, so the whole template
// is refused rather than built with a silent PlaySound.
TEST_F(EffectsRegistrationTest, AClipNeedsTheAssetServiceToBeRead) {
    auto parsed = engine::ObjectTemplate::parse(
        R"({"objects": [{"components": [{"type": "PlaySound", "audio": "sounds/beep.json"}]}]})",
        "level.json", registry);
    EXPECT_FALSE(parsed.value);
    EXPECT_NE(parsed.error.find("level.json"), std::string::npos) << parsed.error;
    EXPECT_NE(parsed.error.find("audio"), std::string::npos) << parsed.error;
}

// An explicit null is a valid value and leaves the clip empty, while a path that cannot be read
// fails the load.
TEST_F(EffectsRegistrationTest, ANullClipIsNoClip) {
    std::string error;
    auto prefab =
        load(R"({"objects": [{"components": [{"type": "PlaySound", "audio": null}]}]})", &error);
    ASSERT_TRUE(prefab) << error;
    EXPECT_FALSE(prefab->instantiate(eng).getComponent<PlaySound>()->audio);
}

}  // namespace
