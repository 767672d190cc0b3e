/*
 * Checks the easing curves through applyEase and the name conversion through easeName and
 * easeFromName. Sampled values pin the shapes one by one, while the other tests check rules shared
 * by many curves: exact ends, no jump beside them, and symmetry of the in-out kinds. Spring has no
 * entry in the reference table, so a test of its own bounds its overshoot.
 */
#include "platform/engine/animation/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using engine::Ease;

namespace {

// The loops below cast 0 to kEaseCount - 1 back to Ease, so Spring has to stay the last enumerator
// and the values have to run from 0 without gaps. A curve added after Spring would be passed over.
constexpr int kEaseCount = static_cast<int>(Ease::Spring) + 1;

struct Reference {
    Ease ease;
    float t;
    float expected;
};

// Values worked out from the closed forms of the curves.
const Reference kReferences[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InSine, 0.5f, 0.29289322f},
    {Ease::OutSine, 0.5f, 0.70710678f},
    {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.25f, 0.015625f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InCirc, 0.5f, 0.13397460f},
    {Ease::OutCirc, 0.5f, 0.86602540f},
    {Ease::InOutCirc, 0.25f, 0.06698730f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.09968184f},
    {Ease::InOutBack, 0.75f, 1.09968184f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.25f, 0.01196944f},
    {Ease::InOutElastic, 0.75f, 0.98803056f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutBounce, 0.2f, 0.3025f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
    {Ease::InOutBounce, 0.75f, 0.8828125f},
};

TEST(EaseTest, MatchesReferenceValues) {
    for (const Reference& r : kReferences) {
        // The tolerance leaves room for float rounding only. InOutQuad at 0.25 is 2 × 0.25² =
        // 0.125, and OutBounce at 0.2 is 7.5625 × 0.2² = 0.3025.
        EXPECT_NEAR(engine::applyEase(r.ease, r.t), r.expected, 2e-6f)
            << engine::easeName(r.ease) << "(" << r.t << ")";
    }
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (int i = 0; i < kEaseCount; ++i) {
        auto e = static_cast<Ease>(i);
        // Compared exactly, not nearly: a finished animation must land on its target with no
        // rounding left over.
        EXPECT_EQ(engine::applyEase(e, 0.0f), 0.0f) << engine::easeName(e);
        EXPECT_EQ(engine::applyEase(e, 1.0f), 1.0f) << engine::easeName(e);
        // Out of range progress is clamped rather than extrapolated.
        EXPECT_EQ(engine::applyEase(e, -0.5f), 0.0f) << engine::easeName(e);
        EXPECT_EQ(engine::applyEase(e, 1.5f), 1.0f) << engine::easeName(e);
        // NaN compares false with everything, so a plain range clamp can let it through; it has to
        // count as no progress.
        EXPECT_EQ(engine::applyEase(e, NAN), 0.0f) << engine::easeName(e);
    }
}

TEST(EaseTest, CurvesAreContinuousNearTheEnds) {
    // A jump just inside either end would show as a pop on the first or last frame.
    for (int i = 0; i < kEaseCount; ++i) {
        auto e = static_cast<Ease>(i);
        // The tolerance must admit curves that are steep at an end: OutCirc at 1e-5 is already
        // about 0.0045, and InExpo is about 2^-10, or 0.001.
        EXPECT_NEAR(engine::applyEase(e, 1e-5f), 0.0f, 0.01f) << engine::easeName(e);
        EXPECT_NEAR(engine::applyEase(e, 1 - 1e-5f), 1.0f, 0.01f) << engine::easeName(e);
    }
}

TEST(EaseTest, InOutCurvesAreSymmetric) {
    // Symmetry means f(t) + f(1 - t) = 1; for InOutQuad, 0.125 at 0.25 and 0.875 at 0.75. The list
    // is written by hand, so a new in-out curve has to be added here.
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                   Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce}) {
        EXPECT_NEAR(engine::applyEase(e, 0.5f), 0.5f, 1e-6f) << engine::easeName(e);
        for (float t : {0.1f, 0.2f, 0.35f, 0.45f}) {
            EXPECT_NEAR(engine::applyEase(e, t) + engine::applyEase(e, 1 - t), 1.0f, 1e-5f)
                << engine::easeName(e) << " at " << t;
        }
    }
}

TEST(EaseTest, SpringOvershootsThenSettles) {
    float peak = 0;
    // Samples 0.01 to 0.99, leaving out the clamped ends.
    for (int i = 1; i < 100; ++i) peak = std::max(peak, engine::applyEase(Ease::Spring, i / 100.0f));
    EXPECT_GT(peak, 1.05f);
    EXPECT_LT(peak, 1.5f);
    EXPECT_NEAR(engine::applyEase(Ease::Spring, 0.95f), 1.0f, 0.01f);
}

TEST(EaseTest, NamesRoundTripAndParseLeniently) {
    for (int i = 0; i < kEaseCount; ++i) {
        auto e = static_cast<Ease>(i);
        EXPECT_EQ(engine::easeFromName(engine::easeName(e)), e) << engine::easeName(e);
    }
    EXPECT_EQ(engine::easeName(Ease::OutBack), "OutBack");
    EXPECT_EQ(engine::easeName(Ease::InOutSine), "InOutSine");
    // Case, hyphens and a leading "ease" are ignored when parsing.
    EXPECT_EQ(engine::easeFromName("outback"), Ease::OutBack);
    EXPECT_EQ(engine::easeFromName("in-out-quad"), Ease::InOutQuad);
    EXPECT_EQ(engine::easeFromName("easeOutBack"), Ease::OutBack);
    EXPECT_EQ(engine::easeFromName("spring"), Ease::Spring);
    EXPECT_EQ(engine::easeFromName(""), std::nullopt);
    // The prefix with no curve after it names nothing, and a known name followed by more letters
    // is not a match.
    EXPECT_EQ(engine::easeFromName("ease"), std::nullopt);
    EXPECT_EQ(engine::easeFromName("OutBackwards"), std::nullopt);
}

}  // namespace
