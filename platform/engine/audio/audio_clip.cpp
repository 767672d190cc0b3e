#include "platform/engine/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextClipId{1};
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      samples_(std::move(samples)),
      id_(nextClipId.fetch_add(1)) {
    assert(sampleRate_ > 0);
    assert(channels_ == 1 || channels_ == 2);
    assert(samples_.size() % static_cast<std::size_t>(channels_) == 0);
}

std::shared_ptr<AudioClip> AudioClip::fromInt16(std::string name, int sampleRate, int channels,
                                                std::span<const std::int16_t> samples) {
    std::vector<float> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(),
                   [](std::int16_t s) { return s / 32768.0f; });
    return std::make_shared<AudioClip>(std::move(name), sampleRate, channels, std::move(out));
}

std::vector<std::int16_t> AudioClip::toInt16() const {
    std::vector<std::int16_t> out(samples_.size());
    std::transform(samples_.begin(), samples_.end(), out.begin(), [](float s) {
        return static_cast<std::int16_t>(
            std::lround(std::clamp(s * 32768.0f, -32768.0f, 32767.0f)));
    });
    return out;
}

}  // namespace engine
