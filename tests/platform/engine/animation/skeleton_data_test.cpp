/*
 * Checks how skeleton JSON becomes SkeletonData, and how a bad file is refused. Text goes through
 * SkeletonData::parse, or a path through load, and the result tests true when it holds data and
 * otherwise carries an error that begins with the file's name. Sprites are made only when a
 * SpriteContext is passed in; without one the slots keep their descriptions. The easing between
 * keys is tested on KeyCurve alone, without a file.
 */
#include "platform/engine/animation/skeleton_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/engine/render/media_source.h"
#include "support/skeleton_fixture.h"

using engine::KeyCurve;
using engine::SkeletonData;
using testing::HasSubstr;
using testing_support::testSkeleton;

namespace {

TEST(SkeletonDataTest, ReadsBonesSlotsAndAnimations) {
    auto data = testSkeleton();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->bones().size(), 3u);
    // Parents are indexes into the same array, with -1 for a root. A parent comes before its
    // children, so one forward pass can work out every transform.
    EXPECT_EQ(data->bones()[0].parent, -1);
    EXPECT_EQ(data->bones()[2].parent, 1);
    EXPECT_EQ(data->bones()[1].position, (engine::Vec2{2, 0}));
    EXPECT_EQ(data->bones()[1].rotation, 90);
    EXPECT_EQ(data->bones()[2].scale, (engine::Vec2{2, 1}));

    ASSERT_EQ(data->slots().size(), 3u);
    EXPECT_EQ(data->slots()[0].color, engine::Color(1, 0, 0, 1));
    // Slots refer to bones by index too; 2 is the hand.
    EXPECT_EQ(data->slots()[1].bone, 2);
    EXPECT_EQ(data->slots()[1].offset, (engine::Vec2{0.5f, 0}));
    EXPECT_FALSE(data->slots()[2].sprite.has_value());
    EXPECT_EQ(data->slots()[0].image, nullptr);  // no sprite context: descriptions only

    ASSERT_NE(data->findAnimation("wave"), nullptr);
    EXPECT_EQ(data->findAnimation("wave")->duration, 1);
    EXPECT_EQ(data->findAnimation("ease")->duration, 2);
    EXPECT_EQ(data->findAnimation("grow")->duration, 0.5f);  // longer than its keys
    // An animation without length is valid and still found, unlike an unknown name, which gives
    // null.
    EXPECT_EQ(data->findAnimation("still")->duration, 0);
    EXPECT_EQ(data->findAnimation("nope"), nullptr);
}

TEST(SkeletonDataTest, SpritesAreMadeWhenAskedFor) {
    engine::NullMediaSource none;
    engine::SpriteContext sprites{&none, "assets"};
    auto data = testSkeleton({&sprites});
    ASSERT_TRUE(data);
    ASSERT_NE(data->slots()[1].image, nullptr);
    // The glove is a circle of radius 10, so its texture is 20 pixels wide.
    EXPECT_EQ(data->slots()[1].image->texture()->width(), 20);

    std::string withEmoji = testing_support::kTestSkeleton;
    // 33 is the length of the circle's JSON text and has to change with it. If the fixture no
    // longer held that text, find would return npos and replace would throw.
    withEmoji.replace(withEmoji.find(R"({"shape": "circle", "radius": 10})"), 33, R"({"emoji": "🍎"})");
    // The media source draws no emoji, and one sprite that cannot be made fails the whole parse
    // rather than leaving a slot without an image.
    auto failed = SkeletonData::parse(withEmoji, "tester.json", {&sprites});
    EXPECT_FALSE(failed);
    EXPECT_THAT(failed.error, HasSubstr("tester.json: slots[1].sprite: cannot render emoji"));
}

TEST(SkeletonDataTest, CurvesEaseBetweenKeys) {
    KeyCurve linear;
    KeyCurve stepped{KeyCurve::Kind::Stepped};
    // The four numbers are the two Bezier handles, (0.5, 0) and (0.5, 1).
    KeyCurve easeInOut{KeyCurve::Kind::Bezier, 0.5f, 0, 0.5f, 1};
    for (float u : {0.0f, 0.3f, 1.0f}) EXPECT_FLOAT_EQ(linear.apply(u), u);
    // A stepped key holds its value right up to the next key.
    EXPECT_EQ(stepped.apply(0.99f), 0);
    EXPECT_NEAR(easeInOut.apply(0.5f), 0.5f, 1e-4);
    // At a quarter of the time the curve has covered only about 0.106, where a linear one would be
    // at 0.25. By symmetry it is at about 0.894 at three quarters.
    EXPECT_LT(easeInOut.apply(0.25f), 0.2f);
    EXPECT_GT(easeInOut.apply(0.75f), 0.8f);
    EXPECT_NEAR(easeInOut.apply(1), 1, 1e-4);
}

// A minimal valid file with one part replaced.
std::string withBones(const std::string& bones) {
    // The argument is pasted in as raw JSON, so a case can pass text of the wrong shape.
    return R"({"version": 1, "bones": )" + bones + "}";
}
// Only the bone "root" and the slot "body" exist here, so an animation that names anything else
// must be refused. The fixed name "wave" is why the expected paths begin with animations.wave.
std::string withAnimation(const std::string& animation) {
    return R"({"version": 1, "bones": [{"name": "root"}], "slots": [{"name": "body", "bone": "root"}],
               "animations": {"wave": )" + animation + "}}";
}

TEST(SkeletonDataTest, BadFilesNameFileAndField) {
    struct Case {
        std::string text;
        const char* message;
    };
    // Each case holds one mistake, so the message can only be about that one. Paths use dots for
    // fields and [n] for array entries, counted from 0. The first text is 16 characters long, so
    // the parser runs out at column 17; what follows that colon is left open. A parent that comes
    // later in the list gets its own message, while a bone naming itself is simply unknown.
    const Case cases[] = {
        {"{ \"version\": 1, ", "skel.json: not valid JSON at line 1, column 17: "},
        {R"([])", "skel.json: expected an object, found an array"},
        {R"({"bones": [{"name": "root"}]})", "skel.json: version: missing"},
        {R"({"version": 2, "bones": [{"name": "root"}]})", "skel.json: version: unsupported version 2"},
        {R"({"version": 1, "bones": [{"name": "root"}], "bonez": []})", "skel.json: bonez: unknown field"},
        {withBones("[]"), "skel.json: bones: expected a non-empty array"},
        {withBones(R"([{"name": ""}])"), "bones[0].name: must not be empty"},
        {withBones(R"([{"name": "a"}, {"name": "a"}])"), "bones[1].name: a bone named \"a\" comes earlier"},
        {withBones(R"([{"name": "a", "parent": "b"}, {"name": "b"}])"),
         "bones[0].parent: bone \"b\" must come before its children"},
        {withBones(R"([{"name": "a", "parent": "a"}])"), "bones[0].parent: unknown bone \"a\""},
        {withBones(R"([{"name": "a", "x": "1"}])"), "bones[0].x: expected a number, found a string"},
        {withBones(R"([{"name": "a", "rotate": 1}])"), "bones[0].rotate: unknown field"},
        {R"({"version": 1, "bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "leg"}]})",
         "slots[0].bone: unknown bone \"leg\""},
        {R"({"version": 1, "bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "sprite": {"shape": "star"}}]})",
         "slots[0].sprite.shape: unknown shape \"star\""},
        {R"({"version": 1, "bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "color": "red"}]})",
         "slots[0].color: expected a colour"},
        {withAnimation(R"({"bones": {"leg": {}}})"), "animations.wave.bones.leg: unknown bone \"leg\""},
        {withAnimation(R"({"bones": {"root": {"spin": []}}})"), "animations.wave.bones.root.spin: unknown field"},
        {withAnimation(R"({"bones": {"root": {"rotate": []}}})"), "animations.wave.bones.root.rotate: expected a non-empty array"},
        {withAnimation(R"({"bones": {"root": {"rotate": [{"angle": 3}]}}})"), "animations.wave.bones.root.rotate[0].time: missing"},
        {withAnimation(R"({"bones": {"root": {"rotate": [{"time": -1}]}}})"), "rotate[0].time: must not be negative"},
        {withAnimation(R"({"bones": {"root": {"rotate": [{"time": 1}, {"time": 1}]}}})"),
         "animations.wave.bones.root.rotate[1].time: must be later than the key before it"},
        {withAnimation(R"({"bones": {"root": {"translate": [{"time": 0, "angle": 1}]}}})"), "translate[0].angle: unknown field"},
        {withAnimation(R"({"bones": {"root": {"rotate": [{"time": 0, "curve": "bouncy"}]}}})"),
         "rotate[0].curve: unknown curve \"bouncy\""},
        {withAnimation(R"({"bones": {"root": {"rotate": [{"time": 0, "curve": [2, 0, 0.5, 1]}]}}})"),
         "rotate[0].curve[0]: must be from 0 to 1"},
        {withAnimation(R"({"slots": {"body": {"color": [{"time": 0}]}}})"), "animations.wave.slots.body.color[0].color: missing"},
        {withAnimation(R"({"slots": {"hat": {"color": []}}})"), "animations.wave.slots.hat: unknown slot \"hat\""},
        {withAnimation(R"({"duration": 0.5, "bones": {"root": {"rotate": [{"time": 1}]}}})"),
         "animations.wave.duration: is shorter than the last key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = SkeletonData::parse(c.text, "skel.json");
        EXPECT_FALSE(r);
        // Matched as a part, so a case may leave out the start of a long path; the check after it
        // makes sure the file name leads every message.
        EXPECT_THAT(r.error, HasSubstr(c.message));
        EXPECT_THAT(r.error, testing::StartsWith("skel.json: "));
    }
}

TEST(SkeletonDataTest, MissingFileIsAnError) {
    // The third argument is the name shown in errors, in place of the path that was opened.
    auto r = SkeletonData::load("no/such/skeleton.json", {}, "skeletons/hero.json");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, "skeletons/hero.json: cannot be read");
}

// Something else in the file's place is refused at once: opening a FIFO to
// read it would wait for a writer for ever.
TEST(SkeletonDataTest, AFolderOrAFifoInItsPlaceIsRefusedWithoutWaiting) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("bt-skeleton-" + std::to_string(::getpid()));
    // Leftovers of an earlier run with the same id have to go first, because mkfifo fails on a
    // path that exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder.json");
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    // Naming std::pair makes both entries pairs of const char*, although the literals differ in
    // length; the list needs a single type.
    for (const auto& [file, what] : {std::pair{"folder.json", "a folder"}, std::pair{"fifo.json", "a FIFO"}}) {
        auto r = SkeletonData::load(dir / file, {}, "skeletons/hero.json");
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error, std::string("skeletons/hero.json: is ") + what + ", not a file");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
