/*
 * Covers the way from a JSON object file to live game objects. ObjectTemplate::parse, called
 * directly or through an asset load, checks the text against a ComponentRegistry and yields either
 * a template or an error naming file and field. instantiate then builds any number of separate
 * copies in an engine, connecting references before the components awake. The tests read the built
 * fields, the calls kept by Recorder components and the shared assetLog() of awake and enable
 * events. Bad files must fail at the load, before a single component has been made.
 */
#include "platform/engine/assets/object_template.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "support/asset_types.h"

using engine::GameObject;
using engine::LoadStatus;
using engine::ObjectTemplate;
using testing::ElementsAre;
using testing::HasSubstr;
using namespace testing_support;

namespace {

// Adds to the already opened service the one step most of these tests begin with.
class ObjectTemplateTest : public OpenedTestAssets {
protected:
    // Loads a key and ticks once to have it delivered. A failure is only recorded here and the
    // function still returns, so callers assert on the pointer before using it. The returned
    // shared pointer keeps the template alive after the local handle is gone.
    std::shared_ptr<const ObjectTemplate> loadLevel(const std::string& key) {
        auto handle = assets->loadAsync(key);
        engine.tick();
        EXPECT_EQ(handle.status(), LoadStatus::Succeeded) << handle.error();
        return handle.as<ObjectTemplate>();
    }
};

TEST_F(ObjectTemplateTest, LevelFileBuildsEveryFieldKind) {
    auto level = loadLevel("LevelTest");
    ASSERT_TRUE(level);
    GameObject& root = level->instantiate(engine);
    auto* l = root.getComponent<TestLevel>();
    ASSERT_NE(l, nullptr);

    // The file names the root Level7; the suffix is added when the copy is built.
    EXPECT_EQ(root.name(), "Level7(Clone)");
    EXPECT_EQ(root.transform().localPosition(), engine::Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(root.transform().localRotation(), 15);
    EXPECT_EQ(root.transform().localScale(), engine::Vec3(2, 2, 1));

    EXPECT_EQ(l->levelType, TestKind::DragAndDrop);
    EXPECT_FLOAT_EQ(l->delayWin, 1.5f);  // a field registered on the base
    EXPECT_EQ(l->count, 3);
    EXPECT_TRUE(l->flag);
    EXPECT_EQ(l->title, "Find the cat");
    EXPECT_EQ(l->offset, engine::Vec2(1, 2));
    EXPECT_EQ(l->anchor, engine::Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(l->tint.r, 1);
    EXPECT_FLOAT_EQ(l->tint.g, 0);
    // The alpha is stored as a fraction, 128 / 255 or about 0.502, so it is compared with a small
    // tolerance.
    EXPECT_NEAR(l->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_THAT(l->numbers, ElementsAre(1, 2, 3));
    EXPECT_THAT(l->kinds, ElementsAre(TestKind::Erase, TestKind::Find));
    EXPECT_EQ(l->icon.name, "star");
    // The text asset that the level refers to is there as soon as the level is, without a load of
    // its own in this test.
    ASSERT_TRUE(l->notes.text);
    EXPECT_EQ(l->notes.text->text(), "Notes for the level.\n");

    // A slash in the name descends the tree, so "Items/item1" is the item1 child of Items.
    GameObject* hint = root.findChild("hint");
    GameObject* item1 = root.findChild("Items/item1");
    GameObject* item2 = root.findChild("Items/item2");
    // The checks below dereference all three, so the test stops here if one was not built.
    ASSERT_TRUE(hint && item1 && item2);
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_EQ(item1->layer(), 5);
    EXPECT_EQ(item1->tag(), "Item");
    EXPECT_EQ(item1->transform().localPosition(), engine::Vec3(1, 2, 3));
    EXPECT_FALSE(item2->getComponent<Noted>()->enabled());

    EXPECT_EQ(l->hintObj.get(), hint);
    EXPECT_EQ(l->tick.get(), root.findChild("tick")->getComponent<Tick>());
    // An object id given for a component reference means that object's component.
    EXPECT_EQ(l->tickViaObject.get(), l->tick.get());
    ASSERT_EQ(l->items.size(), 2u);
    EXPECT_EQ(l->items[0].get(), item1);
    EXPECT_EQ(l->items[1].get(), item2);

    EXPECT_THAT(l->win.names, ElementsAre("clap"));
    // A component id given for an object reference means the component's object.
    EXPECT_EQ(l->win.target.get(), root.findChild("tick"));
    ASSERT_EQ(l->wins.size(), 2u);
    EXPECT_THAT(l->wins[1].names, ElementsAre("b", "c"));
    // An entry may have no target; its reference is then null and the level still loads.
    EXPECT_EQ(l->wins[0].target.get(), nullptr);
    EXPECT_EQ(l->wins[1].target.get(), item2);
}

// Both copies come from one template. The test acts on the first and then checks that the second
// has not moved.
TEST_F(ObjectTemplateTest, CopiesAreIndependentAndTheirCallbacksRunInOrder) {
    auto level = loadLevel("LevelTest");
    ASSERT_TRUE(level);
    GameObject& a = level->instantiate(engine);
    GameObject& b = level->instantiate(engine);
    ASSERT_NE(&a, &b);
    auto* la = a.getComponent<TestLevel>();
    auto* lb = b.getComponent<TestLevel>();
    auto* recA = a.findChild("recorder")->getComponent<Recorder>();
    auto* recB = b.findChild("recorder")->getComponent<Recorder>();

    // Each copy's references point inside that copy.
    EXPECT_EQ(la->hintObj.get(), a.findChild("hint"));
    EXPECT_EQ(lb->hintObj.get(), b.findChild("hint"));

    // One invoke runs the whole authored list. The recorder shows the order of its own three
    // calls; the hint, the tick component and the isShowHint flag show the other calls that took
    // place.
    la->winAction.invoke();
    EXPECT_THAT(recA->calls, ElementsAre("first", "count 2", "last"));
    EXPECT_TRUE(a.findChild("hint")->activeSelf());
    EXPECT_EQ(la->tick->plays, 1);
    EXPECT_TRUE(la->isShowHint);
    // The other copy is untouched.
    EXPECT_TRUE(recB->calls.empty());
    EXPECT_FALSE(b.findChild("hint")->activeSelf());
    EXPECT_EQ(lb->tick->plays, 0);
    EXPECT_FALSE(lb->isShowHint);

    // A call without an authored argument takes the list's own.
    lb->onProgress.invoke(0.5f);
    // The first call has no argument in the file and gets the 0.5 passed to invoke. The second has
    // 0.25 written in the file and keeps it.
    EXPECT_THAT(recB->calls, ElementsAre("value 0.500000", "value 0.250000"));
    lb->win.winAction.invoke();
    EXPECT_EQ(recB->calls.back(), "win");

    la->title = "changed";
    // A copy built after the change still has the title from the file, so editing a copy does not
    // write through to the template.
    EXPECT_EQ(level->instantiate(engine).getComponent<TestLevel>()->title, "Find the cat");
}

TEST_F(ObjectTemplateTest, CopyIsWiredBeforeAwakeAndStartsNextFrame) {
    auto level = loadLevel("LevelTest");
    ASSERT_TRUE(level);
    // Leaves only the events of the coming instantiate in the log, since the exact list is
    // compared below.
    assetLog().clear();
    GameObject& root = level->instantiate(engine);
    auto* l = root.getComponent<TestLevel>();
    // Both values were noted by the component during its awake call, so they show what was already
    // in place at that moment: the reference to another object and a field read from the file.
    EXPECT_TRUE(l->awakeSawTick);
    EXPECT_FLOAT_EQ(l->awakeSawDelay, 1.5f);
    // The inactive hint child is not awoken; the disabled component awakes but is not enabled.
    EXPECT_THAT(assetLog(),
                ElementsAre("awake:Level7(Clone)", "enable:Level7(Clone)", "awake:tick",
                            "enable:tick", "awake:item2", "awake:recorder", "enable:recorder"));
}

TEST_F(ObjectTemplateTest, AuthoredInactiveRootStaysAsleep) {
    auto parsed = ObjectTemplate::parse(
        R"({"objects": [{"name": "Popup", "active": false, "components": [{"type": "Noted"}]}]})",
        "popup.json", registry);
    ASSERT_TRUE(parsed.value) << parsed.error;
    GameObject& popup = parsed.value->instantiate(engine);
    EXPECT_FALSE(popup.activeSelf());
    // Building an inactive object makes its component but runs none of its callbacks. They follow
    // during setActive(true), in the usual order.
    EXPECT_TRUE(assetLog().empty());
    popup.setActive(true);
    EXPECT_THAT(assetLog(), ElementsAre("awake:Popup(Clone)", "enable:Popup(Clone)"));
}

TEST_F(ObjectTemplateTest, BuildsUnderParentOrIntoGivenSceneWithoutCloneNames) {
    // Two roots are accepted because singleRoot is false; a prefab file with two is an error, as
    // the TwoRoots case below shows.
    auto parsed = ObjectTemplate::parse(R"({"objects": [{"name": "A"}, {"name": "B"}]})",
                                        "two.json", registry,
                                        /*singleRoot=*/false);
    ASSERT_TRUE(parsed.value) << parsed.error;
    engine::Scene& scene = engine.createScene("Other");
    engine::InstantiateOptions into;
    into.scene = &scene;
    into.cloneNames = false;
    auto roots = parsed.value->instantiateAll(engine, into);
    ASSERT_EQ(roots.size(), 2u);
    // instantiateAll returns the roots in file order, and with cloneNames off they can be found
    // under their plain names.
    EXPECT_EQ(scene.findRoot("A"), roots[0]);
    EXPECT_EQ(scene.findRoot("B"), roots[1]);

    GameObject& parent = engine.createObject("Parent");
    // Without a scene, and with cloneNames left at its default, the copies go under the parent and
    // carry the suffix.
    engine::InstantiateOptions under;
    under.parent = &parent;
    parsed.value->instantiateAll(engine, under);
    EXPECT_NE(parent.findChild("A(Clone)"), nullptr);
    EXPECT_NE(parent.findChild("B(Clone)"), nullptr);
}

TEST_F(ObjectTemplateTest, CallToDestroyedTargetIsSkipped) {
    auto level = loadLevel("LevelTest");
    ASSERT_TRUE(level);
    GameObject& root = level->instantiate(engine);
    auto* l = root.getComponent<TestLevel>();
    auto* rec = root.findChild("recorder")->getComponent<Recorder>();
    // The tick after destroy lets the removal take effect, so the call below meets a target that
    // is really gone.
    engine.destroy(*root.findChild("tick"));
    engine.tick();
    std::vector<std::string> warnings;
    // The sink writes to a local vector through a reference, so it is removed before the vector
    // goes out of scope, and before the checks so that they cannot add to it.
    auto sink = engine::addLogSink([&](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Warning) warnings.push_back(text);
    });
    l->winAction.invoke();
    engine::removeLogSink(sink);
    // All three recorder calls are still made, so the dropped call does not stop those that come
    // after it.
    EXPECT_THAT(rec->calls, ElementsAre("first", "count 2", "last"));
    // One warning for the one skipped call. It points back to the place in the file: winAction[2],
    // the third entry counted from 0, with its operation and target.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(
        warnings[0],
        HasSubstr("LevelTest.json: objects[0].components[0].winAction[2] (Play on 'tick')"));
}

TEST(ObjectTemplateReadTest, RefusesTreesNestedTooDeep) {
    engine::ComponentRegistry r;
    std::string text = R"({"objects": [)";
    // Writes 300 openings and then as many closings, which makes valid JSON whose objects go
    // deeper than the limit of 256. The registry can stay empty because no component is used.
    for (int i = 0; i < 300; ++i) text += R"({"children": [)";
    for (int i = 0; i < 300; ++i) text += "]}";
    text += "]}";
    auto parsed = ObjectTemplate::parse(text, "deep.json", r);
    EXPECT_FALSE(parsed.value);
    EXPECT_THAT(parsed.error, HasSubstr("objects are nested more than 256 deep"));
}

// A type's check sees the component as written, after its fields were read,
// also for a derived type; its failure names the file and the field.
TEST(ObjectTemplateReadTest, AComponentCheckRejectsValuesWrongTogether) {
    engine::ComponentRegistry r;
    r.add<TestLevelBase>("TestLevelBase")
        .field("delayWin", &TestLevelBase::delayWin)
        .check([](const engine::Json& body, engine::FieldContext& ctx) {
            // Either value may be left out of the file, and then there is nothing to compare. The
            // second case below, with only a count, is accepted for this reason.
            auto delay = body.find("delayWin");
            auto count = body.find("count");
            if (delay == body.end() || count == body.end()) return;
            // Has to stay alive until fail has run: it adds count to the position in the message,
            // which gives "components[1].count". Without the variable the scope would end on this
            // line.
            auto at = ctx.member("count");
            // Equal values pass: 2 and 2 is accepted, 3 against 2 is not.
            if (count->get<double>() > delay->get<double>()) ctx.fail("more than delayWin");
        });
    // The check is registered on the base only. The cases below use TestLevel, so they also show
    // that a derived type inherits it.
    r.add<TestLevel>("TestLevel").base<TestLevelBase>().field("count", &TestLevel::count);
    struct Case {
        const char* body;
        const char* error;  // empty: accepted
    };
    // In the last case delayWin is a string, which the check could not read as a number. Since
    // fields are read first, the load fails there and the check does not see it.
    const Case cases[] = {
        {R"("type": "TestLevel", "delayWin": 2, "count": 2)", ""},
        {R"("type": "TestLevel", "count": 5)", ""},
        {R"("type": "TestLevel", "delayWin": 2, "count": 3)",
         "L.json: objects[0].components[1].count: more than delayWin"},
        // The field itself is read first: its own error comes before the check's.
        {R"("type": "TestLevel", "delayWin": "x", "count": 3)",
         "L.json: objects[0].components[1].delayWin: expected number"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.body);
        // The case goes in as the second component, hence components[1] in the messages. The first
        // one has no fields and has to pass the same check.
        auto parsed = ObjectTemplate::parse(
            std::string(R"({"objects": [{"components": [{"type": "TestLevelBase"}, {)") + k.body +
                "}]}]}",
            "L.json", r);
        if (*k.error == '\0') {
            EXPECT_TRUE(parsed.value) << parsed.error;
        } else {
            EXPECT_FALSE(parsed.value);
            EXPECT_THAT(parsed.error, HasSubstr(k.error));
        }
    }
}

// Each bad file fails with its file and field named, and builds nothing.
struct BadFile {
    // Used both to load the file and to name the test, so it has to be unique in the table and
    // made of letters and digits.
    const char* key;
    const char* error;
};

class BadFileTest : public ObjectTemplateTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, FailsCleanlyNamingFileAndField) {
    const BadFile& bad = GetParam();
    // There may be no active scene yet, which counts as zero roots.
    std::size_t rootsBefore = engine.activeScene() ? engine.activeScene()->roots().size() : 0;
    std::string delivered;
    auto handle = assets->loadAsync(bad.key);
    // Callbacks run for failed loads as well, and must see the same error that the handle reports
    // later.
    handle.onCompleted([&](const engine::AssetHandle& h) { delivered = h.error(); });
    engine.tick();
    EXPECT_EQ(handle.status(), LoadStatus::Failed);
    EXPECT_THAT(handle.error(), HasSubstr(bad.error));
    EXPECT_EQ(delivered, handle.error());
    EXPECT_EQ(handle.asset(), nullptr);
    // Holds for errors deep in a file too. WrongType, for example, fails in the third child, after
    // other objects have been read, so the whole file is checked before anything is built.
    EXPECT_EQ(componentsMade(), 0);
    EXPECT_TRUE(assetLog().empty());
    std::size_t rootsAfter = engine.activeScene() ? engine.activeScene()->roots().size() : 0;
    EXPECT_EQ(rootsAfter, rootsBefore);
}

// Most rows name a file that exists but has one mistake in it. The last two differ: Missing is a
// listed key whose file is not there, and NoSuchLevel is not a key at all, so its error names the
// catalogue.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadFileTest,
    testing::Values(
        BadFile{
            "UnknownType",
            "bad/UnknownType.json: objects[0].components[0].type: unknown component type 'Nope'"},
        BadFile{"UnknownField",
                "bad/UnknownField.json: objects[0].components[0].delayWinn: unknown field of "
                "TestLevel"},
        BadFile{"WrongType",
                "bad/WrongType.json: objects[0].children[2].components[1].delayWin: expected "
                "number, got string"},
        BadFile{"DanglingRef",
                "bad/DanglingRef.json: objects[0].components[0].tick.ref: no object or component "
                "has the id 'missing'"},
        BadFile{"WrongRefType",
                "bad/WrongRefType.json: objects[0].components[0].tick: object 'hint' has no Tick"},
        BadFile{"BadTarget",
                "bad/BadTarget.json: objects[0].components[0].winAction[0].target: no object or "
                "component has the id "
                "'ghost'"},
        BadFile{"UnknownOp",
                "bad/UnknownOp.json: objects[0].components[0].winAction[0].op: unknown operation "
                "'Explode' of Tick"},
        BadFile{"BadArg",
                "bad/BadArg.json: objects[0].components[0].winAction[0].arg: expected boolean, got "
                "number"},
        BadFile{"MissingArg",
                "bad/MissingArg.json: objects[0].components[1].winAction[0]: missing member 'arg'"},
        BadFile{"UnknownEnum",
                "bad/UnknownEnum.json: objects[0].components[0].levelType: unknown TestKind "
                "'Sideways'"},
        BadFile{"DuplicateId", "bad/DuplicateId.json: objects[0].children[0].id: duplicate id 'x'"},
        BadFile{"UnknownObjectMember",
                "bad/UnknownObjectMember.json: objects[0].nmae: unknown field"},
        BadFile{"BadCustom",
                "bad/BadCustom.json: objects[0].components[0].icon: expected an icon name"},
        BadFile{
            "BadVector",
            "bad/BadVector.json: objects[0].components[0].anchor: expected [x, y] or [x, y, z]"},
        BadFile{"SelfRef", "bad/SelfRef.json: refers to itself"},
        BadFile{"TwoRoots",
                "bad/TwoRoots.json: objects: a prefab holds exactly one root object, found 2"},
        BadFile{"InvalidJson", "bad/InvalidJson.json: invalid JSON at line 3"},
        BadFile{"Missing", "levels/Missing.json: file not found"},
        BadFile{"NoSuchLevel", "catalogue.json: unknown asset key 'NoSuchLevel'"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.key); });

}  // namespace
