/*
 * Checks how AnimationSequence plays a list of entries, one after another or together, and how a
 * single entry drives each kind of tween. The timing tests play move entries and count frames
 * until each object stands at the shared target; the transform and fade tests call Play on a Data
 * directly and read the result once its duration has passed.
 */
#include "ui/animation_sequence.h"

#include <gtest/gtest.h>

#include "ui/ui_fixture.h"

namespace {

using engine::Vec3;

class AnimationSequenceTest : public ui_testing::UiTest {
protected:
    AnimationSequence::Data move(engine::GameObject& o, float delay) {
        AnimationSequence::Data d;
        d.type = AnimationType::Move;
        d.transform = &o;
        d.target = {1, 0, 0};
        d.duration = 0.5f;
        d.delay = delay;
        return d;
    }
    // The frame (counted from the Play) at which each object has arrived.
    std::vector<int> arrivals(std::vector<engine::GameObject*> objects, int limit) {
        // -1 stays for an object that has not arrived within the limit. Only the first matching
        // frame is kept, and the match is exact, so a tween must land on its target without
        // rounding.
        std::vector<int> at(objects.size(), -1);
        for (int f = 1; f <= limit; ++f) {
            frames(1);
            for (std::size_t i = 0; i < objects.size(); ++i)
                if (at[i] < 0 && objects[i]->transform().position() == Vec3{1, 0, 0}) at[i] = f;
        }
        return at;
    }

    // Initialisers run in this order, after the base fixture has made eng; seq needs owner to
    // exist first.
    engine::GameObject& owner = eng.createObject("Sequence");
    AnimationSequence* seq = owner.addComponent<AnimationSequence>();
    engine::GameObject& a = eng.createObject("A");
    engine::GameObject& b = eng.createObject("B");
    engine::GameObject& c = eng.createObject("C");
};

TEST_F(AnimationSequenceTest, InSequenceEachEntryStartsWhenThePreviousEnds) {
    seq->isSequence = true;
    // Each delay counts from the end of the entry before: a ends at 0.5 s, b at 1.25 s and c at
    // 2.25 s, which is 30, 75 and 135 frames at 60 a second, plus one.
    seq->data = {move(a, 0), move(b, 0.25f), move(c, 0.5f)};
    seq->Play();
    // 0.5 + (0.25 + 0.5) + (0.5 + 0.5) = 2.25 s.
    EXPECT_EQ(arrivals({&a, &b, &c}, 200), (std::vector<int>{1 + 30, 1 + 75, 1 + 135}));
}

TEST_F(AnimationSequenceTest, TogetherEachEntryEndsAfterItsOwnDelay) {
    // All delays count from the Play, so the ends are 0.5, 0.75 and 1 s: 30, 45 and 60 frames,
    // plus one.
    seq->data = {move(a, 0), move(b, 0.25f), move(c, 0.5f)};
    seq->Play();
    EXPECT_EQ(arrivals({&a, &b, &c}, 200), (std::vector<int>{1 + 30, 1 + 45, 1 + 60}));
}

TEST_F(AnimationSequenceTest, AnEntryWithoutItsTargetIsSkipped) {
    seq->isSequence = true;
    auto gone = move(b, 0);
    // The skipped entry takes up no time either: c arrives after 60 frames, not 90.
    gone.transform = nullptr;
    seq->data = {move(a, 0), gone, move(c, 0)};
    seq->Play();
    EXPECT_EQ(arrivals({&a, &c}, 100), (std::vector<int>{1 + 30, 1 + 60}));
}

TEST_F(AnimationSequenceTest, EveryTransformKindReachesItsTarget) {
    struct Case {
        AnimationType type;
        Vec3 target;
    };
    engine::GameObject& parent = eng.createObject("Parent");
    // A shifted and turned parent makes local and world values differ, so a tween that mixed them
    // up would miss its target.
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(30);
    engine::GameObject& child = eng.createChild(parent, "Child");
    for (Case k :
         {Case{AnimationType::Scale, {2, 3, 1}}, Case{AnimationType::Move, {4, 5, 0}},
          Case{AnimationType::LocalMove, {1, 1, 0}}, Case{AnimationType::Rotate, {0, 0, 90}},
          Case{AnimationType::LocalRotate, {0, 0, 45}}}) {
        AnimationSequence::Data d;
        d.type = k.type;
        d.transform = &child;
        d.target = k.target;
        d.duration = 0.1f;
        d.ease = engine::Ease::InOutQuad;
        d.Play();
        frames(framesFor(0.1f));
        const engine::Transform& t = child.transform();
        // Local values are compared exactly; world values pass through the parent's transform and
        // get a tolerance.
        switch (k.type) {
            case AnimationType::Scale:
                EXPECT_EQ(t.localScale(), k.target);
                break;
            case AnimationType::Move:
                EXPECT_NEAR(t.position().x, 4, 1e-4f);
                EXPECT_NEAR(t.position().y, 5, 1e-4f);
                break;
            case AnimationType::LocalMove:
                EXPECT_EQ(t.localPosition(), k.target);
                break;
            case AnimationType::Rotate:
                EXPECT_NEAR(t.rotation(), 90, 1e-4f);
                break;
            case AnimationType::LocalRotate:
                EXPECT_EQ(t.localRotation(), 45);
                break;
            case AnimationType::Fade:
                break;
        }
    }
}

TEST_F(AnimationSequenceTest, AFadeTurnsTheImageWhiteAndIgnoresDelay) {
    auto* image = owner.addComponent<engine::Image>();
    image->setColor({1, 0, 0, 1});
    AnimationSequence::Data d;
    d.type = AnimationType::Fade;
    d.image = image;
    d.value = 0;
    d.duration = 0.5f;
    // With this delay honoured, the alpha could not have dropped after two frames.
    d.delay = 5;
    EXPECT_TRUE(d.IsFade());
    d.Play();
    frames(2);
    EXPECT_EQ(image->color().r, 1);
    EXPECT_EQ(image->color().g, 1);  // white with the tween's alpha
    EXPECT_LT(image->color().a, 1);
    frames(framesFor(0.5f));
    EXPECT_EQ(image->color(), engine::Color::white().withAlpha(0));
}

TEST_F(AnimationSequenceTest, ATargetDestroyedMidwayStopsItsTweenQuietly) {
    seq->isSequence = true;
    seq->data = {move(a, 0), move(b, 0)};
    seq->Play();
    // Ten frames in, a is a third of the way through its 30 and b has not begun, so both a running
    // and a waiting entry lose their target.
    frames(10);
    eng.destroy(a);
    eng.destroy(b);
    frames(100);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
