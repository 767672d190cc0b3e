/*
 * Gives asset tests component classes whose fields cover plain values, enums, references, records,
 * callback lists and values that load further files. registerAssetTestTypes ties string names to
 * those classes, members and methods, and supplies the readers that turn JSON into the custom
 * values. The fixture empties the log and counter, fills its registry and only then opens the
 * assets folder with it, so a test reads back just what its own loading did.
 */
#pragma once
// Small component types for the asset tests, and their registration. Every
// component notes its lifecycle calls in a shared log so that tests can check
// what ran and what did not.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/assets/assets.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/assets/registry.h"

namespace testing_support {

// The static inside an inline function is one object for the whole program, so entries outlive a
// test until someone clears them.
inline std::vector<std::string>& assetLog() {
    static std::vector<std::string> log;
    return log;
}
// Counts constructions, not awakenings: a component that is built but never woken raises this and
// leaves nothing in assetLog().
inline int& componentsMade() {
    static int n = 0;
    return n;
}

enum class TestKind { Erase, Find, DragAndDrop };

// A custom value kind: a named icon.
struct Icon {
    std::string name;
};
// A custom value kind that loads the text file it names, as a sprite field would load its image.
struct TextRef {
    std::shared_ptr<const engine::TextAsset> text;
};
// A custom value kind that loads another object file.
struct PrefabRef {
    std::shared_ptr<const engine::ObjectTemplate> prefab;
};

// Base of the other components here. On an object named Box, awake adds "awake:Box" to the log; an
// override that skips the base call loses that entry.
class Noted : public engine::Component {
public:
    Noted() { ++componentsMade(); }

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDestroy() override { note("destroy"); }
    void note(const std::string& what) { assetLog().push_back(what + ":" + gameObject().name()); }
};

class Tick : public Noted {
public:
    int plays = 0;
    void Play() { ++plays; }
};

// One method per argument type a callback can pass: text, float and int. std::to_string prints six
// decimals, so Value(0.5f) stores "value 0.500000", while Note stores its text with no prefix.
class Recorder : public Noted {
public:
    std::vector<std::string> calls;
    void Note(const std::string& text) { calls.push_back(text); }
    void Value(float v) { calls.push_back("value " + std::to_string(v)); }
    void Count(int n) { calls.push_back("count " + std::to_string(n)); }
};

// Not a component but a nested value, used by TestLevel both singly and in a vector, with its own
// references and callbacks inside.
struct WinRecord {
    std::vector<std::string> names;
    engine::Ref<engine::GameObject> target;
    engine::CallbackList winAction;
};

class TestLevelBase : public Noted {
public:
    float delayWin = 1;
    engine::Ref<engine::GameObject> hintObj;
    engine::Ref<Tick> tick;
    // Has no registry entry, so it turns true through ShowHint, which is registered as an op.
    bool isShowHint = false;
    void ShowHint() { isShowHint = true; }
};

class TestLevel : public TestLevelBase {
public:
    TestKind levelType = TestKind::Erase;
    int count = 0;
    bool flag = false;
    std::string title = "writing something here!!!";
    engine::Vec2 offset;
    engine::Vec3 anchor;
    engine::Color tint;
    std::vector<int> numbers;
    std::vector<TestKind> kinds;
    std::vector<engine::Ref<engine::GameObject>> items;
    engine::Ref<Tick> tickViaObject;
    Icon icon;
    TextRef notes;
    PrefabRef prefab;
    WinRecord win;
    std::vector<WinRecord> wins;
    engine::CallbackList winAction;
    engine::CallbackListOf<float> onProgress;

    // What awake saw: every field is set before it runs.
    bool awakeSawTick = false;
    float awakeSawDelay = 0;

protected:
    // Copies the fields before anything else can change them, then calls Noted::awake() so that
    // the log entry is still made.
    void awake() override {
        awakeSawTick = tick.get() != nullptr;
        awakeSawDelay = delayWin;
        Noted::awake();
    }
};

// A member added to a class above needs its own entry here before a file can name it; plays, calls
// and the awakeSaw fields have none and are set by code. Value kinds and the record come before
// the components that use them, and TestLevelBase before TestLevel, which names it as its base.
inline void registerAssetTestTypes(engine::ComponentRegistry& r) {
    r.registerEnum<TestKind>("TestKind", {{"Erase", TestKind::Erase},
                                          {"Find", TestKind::Find},
                                          {"DragAndDrop", TestKind::DragAndDrop}});
    // The is_string test comes first so that get is not tried on a number or object within the
    // condition. These readers have no return after ctx.fail, so they rely on it not coming back.
    r.registerFieldType<Icon>([](const engine::Json& j, engine::FieldContext& ctx) {
        if (!j.is_string() || j.get<std::string>().empty()) ctx.fail("expected an icon name");
        return Icon{j.get<std::string>()};
    });
    r.registerFieldType<TextRef>([](const engine::Json& j, engine::FieldContext& ctx) {
        std::string path = engine::field::readString(j, ctx);
        if (!ctx.assets()) ctx.fail("needs the asset service");
        // Passing the expected kind asks for a text asset. The field then holds a shared pointer,
        // which keeps the text alive as long as the component's copy exists.
        engine::LoadResult loaded = ctx.assets()->loadFile(path, engine::TextAsset::kKind);
        if (!loaded) ctx.fail(loaded.error);
        return TextRef{loaded.as<engine::TextAsset>()};
    });
    r.registerFieldType<PrefabRef>([](const engine::Json& j, engine::FieldContext& ctx) {
        std::string path = engine::field::readString(j, ctx);
        if (!ctx.assets()) ctx.fail("needs the asset service");
        // Reading this field starts a load from within a load: the outer object's file names
        // another object file, whose error text is passed on as this field's failure.
        engine::LoadResult loaded = ctx.assets()->loadFile(path, engine::ObjectTemplate::kKind);
        if (!loaded) ctx.fail(loaded.error);
        return PrefabRef{loaded.as<engine::ObjectTemplate>()};
    });
    r.registerRecord<WinRecord>("WinRecord")
        .field("names", &WinRecord::names)
        .ref("target", &WinRecord::target)
        .callbacks("winAction", &WinRecord::winAction);
    r.add<Noted>("Noted");
    r.add<Tick>("Tick").op("Play", &Tick::Play);
    r.add<Recorder>("Recorder")
        .op("Note", &Recorder::Note)
        .op("Value", &Recorder::Value)
        .op("Count", &Recorder::Count);
    r.add<TestLevelBase>("TestLevelBase")
        .field("delayWin", &TestLevelBase::delayWin)
        .ref("hintObj", &TestLevelBase::hintObj)
        .ref("tick", &TestLevelBase::tick)
        .op("ShowHint", &TestLevelBase::ShowHint);
    // ref takes a single reference as well as a vector of them (items), and callbacks takes both
    // the plain list and the one that passes a float.
    r.add<TestLevel>("TestLevel")
        .base<TestLevelBase>()
        .field("levelType", &TestLevel::levelType)
        .field("count", &TestLevel::count)
        .field("flag", &TestLevel::flag)
        .field("title", &TestLevel::title)
        .field("offset", &TestLevel::offset)
        .field("anchor", &TestLevel::anchor)
        .field("tint", &TestLevel::tint)
        .field("numbers", &TestLevel::numbers)
        .field("kinds", &TestLevel::kinds)
        .ref("items", &TestLevel::items)
        .ref("tickViaObject", &TestLevel::tickViaObject)
        .field("icon", &TestLevel::icon)
        .field("notes", &TestLevel::notes)
        .field("prefab", &TestLevel::prefab)
        .field("win", &TestLevel::win)
        .field("wins", &TestLevel::wins)
        .callbacks("winAction", &TestLevel::winAction)
        .callbacks("onProgress", &TestLevel::onProgress);
}

// The test assets folder.
inline std::string testAssetsRoot() {
    // The build must define BT_SOURCE_DIR as a string; the files are read from the source tree,
    // whatever the working directory.
    return std::string(BT_SOURCE_DIR) + "/tests/data/assets";
}

// An engine with the test component types registered and the test assets
// open; console logging is off and the test logs and counters are cleared.
class OpenedTestAssets : public testing::Test {
protected:
    OpenedTestAssets() {
        engine::setConsoleLogging(false);
        assetLog().clear();
        componentsMade() = 0;
        registerAssetTestTypes(registry);
        auto opened = engine::Assets::open(engine, testAssetsRoot(), {}, registry);
        // ASSERT_TRUE cannot be used in a constructor because it returns, so after a failed open
        // the test body still runs, with assets null.
        EXPECT_TRUE(opened.value) << opened.error;
        assets = opened.value;
    }
    // Switches logging on rather than restoring an earlier setting.
    ~OpenedTestAssets() override { engine::setConsoleLogging(true); }

    engine::Engine engine;
    engine::ComponentRegistry registry;
    std::shared_ptr<engine::Assets> assets;  // after the engine: must go first
};

}  // namespace testing_support
