/*
 * Checks how chains of animation names are played on a scene skeleton and on a UI skeleton, by
 * comparing track 0 with an expected list of names and loop flags. Each test wraps the fixture's
 * skeletons in small data objects; Play fills the track and Clear empties it. Track contents can
 * be read straight after Play, while a changed pose needs ticks of the engine first.
 */
#include "ui/data_animation.h"

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "support/skeleton_fixture.h"
#include "ui/data_ui_animation.h"

using engine::Engine;
using engine::SkeletonAnimation;
using engine::SkeletonGraphic;

namespace {

struct Entry {
    std::string name;
    bool loop;
    // Needed so that EXPECT_EQ can compare whole tracks, name and loop flag together.
    bool operator==(const Entry&) const = default;
};

// What track 0 holds: the current entry, then the queue.
std::vector<Entry> trackOf(const engine::SkeletonComponent& s) {
    // Stays empty when the track has no current entry and no queue, which is how a cleared
    // skeleton is recognised.
    std::vector<Entry> out;
    if (auto current = s.state()->current(0))
        out.push_back({current->animationName(), current->loop()});
    for (auto& q : s.state()->queued(0)) out.push_back({q->animationName(), q->loop()});
    return out;
}

class DataAnimationTest : public testing::Test {
protected:
    DataAnimationTest() : engine(std::make_unique<engine::FixedStepClock>(0.25)) {
        engine::setConsoleLogging(false);
        skeleton = engine.createObject("Hero").addComponent<SkeletonAnimation>();
        skeleton->setSkeletonData(testing_support::testSkeleton());
        graphic = engine.createObject("Celebration").addComponent<SkeletonGraphic>();
        graphic->setSkeletonData(testing_support::testSkeleton());
        engine.tick();
    }
    float armRotation(engine::SkeletonComponent& s) {
        return s.skeleton()->findBone("arm")->localRotation();
    }

    Engine engine;
    SkeletonAnimation* skeleton = nullptr;
    SkeletonGraphic* graphic = nullptr;
};

struct ChainCase {
    std::vector<std::string> names;
    bool loop;
    std::vector<Entry> expected;
};

TEST_F(DataAnimationTest, OnlyTheLastNameOfTheChainLoopsAndOnlyWithLoop) {
    // With loop set, wave and step give wave once and then step looping, so the chain can reach
    // its end. An empty chain leaves the track empty, even with loop.
    const std::vector<ChainCase> cases = {
        {{"wave"}, true, {{"wave", true}}},
        {{"wave"}, false, {{"wave", false}}},
        {{"wave", "step"}, true, {{"wave", false}, {"step", true}}},
        {{"wave", "step", "fade"}, false, {{"wave", false}, {"step", false}, {"fade", false}}},
        {{}, true, {}},
    };
    for (const ChainCase& c : cases) {
        // Both tracks start empty for each case, so the empty chain is not judged by entries from
        // the case before.
        skeleton->clearTracks();
        graphic->clearTracks();
        DataAnimation data{c.names, c.loop, skeleton};
        data.Play();
        EXPECT_EQ(trackOf(*skeleton), c.expected)
            << testing::PrintToString(c.names) << " loop " << c.loop;
        DataUIAnimation ui{c.names, c.loop, graphic};
        ui.Play();
        EXPECT_EQ(trackOf(*graphic), c.expected)
            << testing::PrintToString(c.names) << " loop " << c.loop;
    }
}

TEST_F(DataAnimationTest, APlayReplacesWhatTheTrackWasPlaying) {
    skeleton->setAnimation(0, "fade", true);
    // Waits in the queue behind fade, so the test shows that Play drops queued entries as well as
    // the current one.
    skeleton->addAnimation(0, "grow", false);
    DataAnimation{{"wave", "step"}, false, skeleton}.Play();
    EXPECT_EQ(trackOf(*skeleton), (std::vector<Entry>{{"wave", false}, {"step", false}}));
}

TEST_F(DataAnimationTest, WithoutASkeletonNothingPlays) {
    // Covers a reference that was never set; the one below was set and then lost its target. There
    // is nothing to compare: the test passes if none of the calls crashes.
    DataAnimation none{{"wave"}, true, {}};
    none.Play();
    none.Clear();
    DataAnimation gone{{"wave"}, true, skeleton};
    // Removed at once, without a tick, so the reference is already dead when Play runs. The
    // fixture's skeleton pointer must not be used after this.
    engine.destroyImmediate(skeleton->gameObject());
    gone.Play();
    gone.Clear();
    DataUIAnimation{{"wave"}, true, {}}.Play();
}

TEST_F(DataAnimationTest, ClearOfASceneSkeletonAlsoResetsThePoseButNotOfAUiOne) {
    DataAnimation scene{{"wave"}, true, skeleton};
    DataUIAnimation ui{{"wave"}, true, graphic};
    scene.Play();
    ui.Play();
    engine.tick();
    engine.tick();
    // The arm stands at 90 in the set-up pose. It must have left that angle first, or the check
    // after Clear would pass without any reset.
    ASSERT_NE(armRotation(*skeleton), 90);
    const float uiPose = armRotation(*graphic);
    ASSERT_NE(uiPose, 90);

    scene.Clear();
    ui.Clear();
    EXPECT_EQ(armRotation(*skeleton), 90);  // the set-up pose
    // The UI skeleton keeps the pose it had reached, though its track is emptied.
    EXPECT_EQ(armRotation(*graphic), uiPose);
    EXPECT_TRUE(trackOf(*skeleton).empty());
    EXPECT_TRUE(trackOf(*graphic).empty());
}

TEST_F(DataAnimationTest, ExPlaysEveryEntryInOrder) {
    std::vector<DataAnimation> list{{{"wave"}, false, skeleton}, {{"step"}, true, skeleton}};
    DataAnimationEx::Play(list);
    // The second replaced the first on the same skeleton.
    EXPECT_EQ(trackOf(*skeleton), (std::vector<Entry>{{"step", true}}));
}

}  // namespace
