/*
 * Checks how component types registered under a name are created, compared by base type and filled
 * from JSON. Except for one use of the global registry, a test builds its own ComponentRegistry,
 * registers types in it and usually hands it to ObjectTemplate::parse with a short JSON text. It
 * then compares the error text, or instantiates the result in an Engine and reads the component
 * back. Types and operations have to be registered before the parse, because names are looked up,
 * and unknown ones reported, while parsing.
 */
#include "platform/engine/assets/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/assets/object_template.h"
#include "support/asset_types.h"

using engine::ComponentRegistry;
using engine::ObjectTemplate;
using testing::ElementsAre;
using testing::HasSubstr;
using namespace testing_support;

namespace {

struct Opaque {
    int x = 0;
};
enum class Unregistered { A };

// Holds one field for each situation the ready-made test types don't cover: a struct and an enum
// the registry can't read, a narrow integer, and an int with a check of its own.
class Oddities : public engine::Component {
public:
    Opaque opaque;
    Unregistered unregistered = Unregistered::A;
    // Eight bits wide, so 255 still fits and 256 is the first value refused.
    std::uint8_t small = 0;
    int positive = 1;
};

// Registering the two unreadable fields succeeds; they fail a parse when the JSON gives them a
// value, so other cases can share this registration. The lambda on "positive" returns an empty
// string to accept a value and a message to refuse it: 3 gives "", 0 gives "must be 1 or more, got
// 0".
void registerOddities(ComponentRegistry& r) {
    r.add<Oddities>("Oddities")
        .field("opaque", &Oddities::opaque)
        .field("unregistered", &Oddities::unregistered)
        .field("small", &Oddities::small)
        .field("positive", &Oddities::positive,
               [](const int& v) { return v < 1 ? "must be 1 or more, got " + std::to_string(v) : std::string(); });
}

TEST(RegistryTest, CreatesRegisteredTypesByName) {
    ComponentRegistry r;
    r.add<Tick>("Tick");
    r.add("Made", [] { return std::make_unique<Noted>(); });
    EXPECT_TRUE(r.has("Tick"));
    EXPECT_FALSE(r.has("Tock"));
    // The created component lives until the end of this statement, which is long enough for the
    // comparison; the raw pointer must not be kept.
    EXPECT_NE(dynamic_cast<Tick*>(r.create("Tick").get()), nullptr);
    EXPECT_NE(r.create("Made"), nullptr);
    EXPECT_EQ(r.create("Tock"), nullptr);
    // Tick was added first and Made is still expected first, so names() does not follow the order
    // of registration.
    EXPECT_THAT(r.names(), ElementsAre("Made", "Tick"));
    // Nothing takes this entry out again, so it stays in the global registry for tests that run
    // later in the same process.
    ComponentRegistry::global().add<Tick>("Tick");
    EXPECT_TRUE(ComponentRegistry::global().has("Tick"));
}

TEST(RegistryTest, KnowsWhichTypesDeriveFromWhich) {
    ComponentRegistry r;
    registerAssetTestTypes(r);
    r.add("Made", [] { return std::make_unique<Tick>(); });
    EXPECT_TRUE(r.isA<TestLevelBase>("TestLevel"));
    EXPECT_TRUE(r.isA<TestLevel>("TestLevel"));
    EXPECT_TRUE(r.isA<Noted>("Tick"));
    EXPECT_FALSE(r.isA<TestLevelBase>("Tick"));
    // A name that was never registered answers false instead of failing.
    EXPECT_FALSE(r.isA<Tick>("Nope"));
    // Known only by a factory: nothing more than a component.
    EXPECT_FALSE(r.isA<Tick>("Made"));
    EXPECT_TRUE(r.isA<engine::Component>("Made"));
}

TEST(RegistryTest, RegisteringANameAgainReplacesIt) {
    ComponentRegistry r;
    registerAssetTestTypes(r);
    // The second add starts from an empty field list. Only "count" is left, so "title", which
    // registerAssetTestTypes had made known, is now refused.
    r.add<TestLevel>("TestLevel").field("count", &TestLevel::count);
    auto parsed = ObjectTemplate::parse(
        R"({"objects": [{"components": [{"type": "TestLevel", "title": "x"}]}]})", "l.json", r);
    EXPECT_THAT(parsed.error, HasSubstr("title: unknown field of TestLevel"));
}

// Operations here act on the GameObject itself, not on a component. The target "me" is the
// object's id, and the calls are expected to have both run after one invoke: the first renames the
// object, the second passes its "arg" of false to SetActive.
TEST(RegistryTest, ObjectOperationsCanBeAdded) {
    ComponentRegistry r;
    registerAssetTestTypes(r);
    r.addObjectOp("Rename", [](engine::GameObject& o) { o.setName("renamed"); });
    auto parsed = ObjectTemplate::parse(R"({"objects": [{"id": "me", "components": [
        {"type": "TestLevel", "winAction": [{"target": "me", "op": "Rename"}, {"target": "me", "op": "SetActive", "arg": false}]}
    ]}]})",
                                        "l.json", r);
    // Stops the test here on a failed parse, since the lines below dereference the value.
    ASSERT_TRUE(parsed.value) << parsed.error;
    engine::Engine engine;
    engine::GameObject& o = parsed.value->instantiate(engine);
    o.getComponent<TestLevel>()->winAction.invoke();
    EXPECT_EQ(o.name(), "renamed");
    EXPECT_FALSE(o.activeSelf());
}

// One row of the table below. The error is matched as a substring, so a row may leave out the
// leading file name and path when these aren't its point.
struct FieldError {
    const char* component;  // the JSON of one component
    const char* error;
};

class FieldErrorTest : public testing::TestWithParam<FieldError> {};

// Wraps the row's component in a document with one object and one component, so full paths start
// with "f.json: objects[0].components[0]".
TEST_P(FieldErrorTest, NamesTheField) {
    ComponentRegistry r;
    registerAssetTestTypes(r);
    registerOddities(r);
    std::string text =
        std::string(R"({"objects": [{"components": [)") + GetParam().component + "]}]}";
    auto parsed = ObjectTemplate::parse(text, "f.json", r);
    EXPECT_FALSE(parsed.value);
    EXPECT_THAT(parsed.error, HasSubstr(GetParam().error));
}

// Rows run from wrong JSON types through ranges and shapes to nested records, calls and members of
// the component entry. 1.5 is refused for an integer, not cut to 1, and 3000000000 lies beyond
// 2147483647, the largest signed 32-bit value. The string "2" for "positive" is reported as a type
// error, not by the field's own check. A nested path names the exact element, as in "wins[0].nmes"
// or "numbers[1]".
INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldErrorTest,
    testing::Values(
        FieldError{R"({"type": "TestLevel", "count": 1.5})",
                   "f.json: objects[0].components[0].count: expected integer, got 1.5"},
        FieldError{R"({"type": "TestLevel", "count": 3000000000})",
                   "count: integer 3000000000 is out of range"},
        FieldError{R"({"type": "Oddities", "small": 256})",
                   "small: integer 256 is out of range (0 to 255)"},
        FieldError{R"({"type": "Oddities", "positive": 0})",
                   "f.json: objects[0].components[0].positive: must be 1 or more, got 0"},
        FieldError{R"({"type": "Oddities", "positive": "2"})", "positive: expected integer, got string"},
        FieldError{R"({"type": "TestLevel", "flag": 1})", "flag: expected boolean, got number"},
        FieldError{R"({"type": "TestLevel", "title": null})", "title: expected string, got null"},
        FieldError{R"({"type": "TestLevel", "offset": [1]})",
                   "offset: expected [x, y], got 1 numbers"},
        FieldError{R"({"type": "TestLevel", "offset": [1, "2"]})",
                   "offset[1]: expected number, got string"},
        FieldError{R"({"type": "TestLevel", "tint": "#12345"})",
                   "tint: expected a colour \"#RRGGBB\""},
        FieldError{R"({"type": "TestLevel", "tint": [1, 1]})",
                   "tint: expected [r, g, b] or [r, g, b, a]"},
        FieldError{R"({"type": "TestLevel", "numbers": [1, "x"]})",
                   "numbers[1]: expected integer, got string"},
        FieldError{R"({"type": "TestLevel", "kinds": "Erase"})",
                   "kinds: expected array, got string"},
        FieldError{R"({"type": "TestLevel", "levelType": 2})",
                   "levelType: expected a TestKind name, got number"},
        FieldError{R"({"type": "TestLevel", "tick": "tick"})",
                   "tick: expected a reference {\"ref\": \"<id>\"} or null"},
        FieldError{R"({"type": "TestLevel", "tick": {"ref": "t", "x": 1}})",
                   "tick.x: unknown field"},
        FieldError{R"({"type": "TestLevel", "wins": [{"nmes": []}]})",
                   "wins[0].nmes: unknown field of WinRecord"},
        FieldError{R"({"type": "TestLevel", "winAction": {}})",
                   "winAction: expected a list of calls, got object"},
        FieldError{
            R"({"type": "TestLevel", "id": "me", "winAction": [{"target": "me", "op": "Play"}]})",
            "winAction[0].op: unknown operation 'Play' of TestLevel"},
        FieldError{
            R"({"type": "TestLevel", "id": "me", "winAction": [{"target": "me", "op": "ShowHint", "arg": 1}]})",
            "winAction[0].arg: ShowHint takes no argument"},
        FieldError{R"({"type": "TestLevel", "id": "me", "winAction": [{"op": "ShowHint"}]})",
                   "winAction[0]: missing member 'target'"},
        FieldError{R"({"type": "TestLevel", "notes": "text/notes.txt"})",
                   "notes: needs the asset service"},
        FieldError{R"({"type": "Oddities", "opaque": 1})",
                   "opaque: no field kind is registered for C++ type"},
        FieldError{R"({"type": "Oddities", "unregistered": "A"})", "unregistered: enum type"},
        FieldError{R"({"id": 3, "type": "Tick"})", "components[0].id: expected string, got number"},
        FieldError{R"({"type": "Tick", "enabled": "no"})",
                   "components[0].enabled: expected boolean, got string"},
        FieldError{R"({"id": "x"})", "components[0]: missing member 'type'"}));

// Instantiates the same template twice. The member's default is 1, so a copy that missed the
// parsed value would show 1 instead of 3.
TEST(RegistryTest, AValueThatPassesItsCheckReachesEveryCopy) {
    ComponentRegistry r;
    registerOddities(r);
    auto parsed = ObjectTemplate::parse(R"({"objects": [{"components": [{"type": "Oddities", "positive": 3}]}]})",
                                        "f.json", r);
    ASSERT_TRUE(parsed.value) << parsed.error;
    engine::Engine engine;
    EXPECT_EQ(parsed.value->instantiate(engine).getComponent<Oddities>()->positive, 3);
    EXPECT_EQ(parsed.value->instantiate(engine).getComponent<Oddities>()->positive, 3);
}

// Short lists are filled up per field: scale [3, 4] gets z 1, anchor [5, 6] gets z 0, and a colour
// of three numbers gets alpha 1. The fractions 0.5 and 0.25 are exact in binary, so plain equality
// works.
TEST(FieldReadersTest, VectorsAndColoursFillDefaults) {
    ComponentRegistry r;
    registerAssetTestTypes(r);
    auto parsed = ObjectTemplate::parse(
        R"({"objects": [{"transform": {"scale": [3, 4]}, "components": [{"type": "TestLevel", "anchor": [5, 6], "tint": [0.5, 0.25, 1]}]}]})",
        "v.json", r);
    ASSERT_TRUE(parsed.value) << parsed.error;
    engine::Engine engine;
    engine::GameObject& o = parsed.value->instantiate(engine);
    // The JSON gives the object no name, so the default one appears, with the suffix of an
    // instantiated copy.
    EXPECT_EQ(o.name(), "GameObject(Clone)");
    EXPECT_EQ(o.transform().localScale(), engine::Vec3(3, 4, 1));
    auto* l = o.getComponent<TestLevel>();
    EXPECT_EQ(l->anchor, engine::Vec3(5, 6, 0));
    EXPECT_EQ(l->tint, engine::Color(0.5f, 0.25f, 1, 1));
}

}  // namespace
