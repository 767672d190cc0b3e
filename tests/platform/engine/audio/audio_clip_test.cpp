/*
 * Checks conversion between 16-bit and float samples, frame counts and clip ids.
 */
#include "platform/engine/audio/audio_clip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::AudioClip;
using testing::ElementsAre;

namespace {

TEST(AudioClipTest, SixteenBitSamplesRoundTrip) {
    std::vector<std::int16_t> pcm = {-32768, -1, 0, 1, 16384, 32767};
    auto clip = AudioClip::fromInt16("pcm", 8000, 2, pcm);
    // Six samples over two channels make three frames.
    EXPECT_EQ(clip->frames(), 3u);
    EXPECT_DOUBLE_EQ(clip->length(), 3 / 8000.0);
    EXPECT_EQ(clip->samples()[0], -1.0f);
    // The scale is 32768: 16384 / 32768 = 0.5.
    EXPECT_EQ(clip->samples()[4], 0.5f);
    EXPECT_EQ(clip->toInt16(), pcm);
}

TEST(AudioClipTest, LoudSamplesClipToTheSixteenBitRange) {
    AudioClip clip("loud", 8000, 1, {1.5f, 1.0f, -1.0f, -2.0f});
    // 1.0 would scale to 32768, one above the 16-bit maximum, so it becomes 32767.
    EXPECT_THAT(clip.toInt16(), ElementsAre(32767, 32767, -32768, -32768));
}

TEST(AudioClipTest, IdsAreUnique) {
    AudioClip a("a", 8000, 1, {}), b("a", 8000, 1, {});
    EXPECT_NE(a.id(), b.id());
}

}  // namespace
