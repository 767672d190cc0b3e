/*
 * Holds sound as interleaved floats that are either handed over at construction or made by a
 * callback on the first call to samples(). That first call may come from several threads at once,
 * so the once flag and ready_ guard the mutable samples_ and make_. The 16-bit conversions sit on
 * top, and toInt16() reads through samples(), so it too can trigger the making.
 */
#include "platform/engine/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

namespace engine {

namespace {
// Shared by both constructors and atomic, so clips built on different threads still get distinct
// ids.
std::atomic<std::uint64_t> nextClipId{1};
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0),
      samples_(std::move(samples)),
      ready_(true),
      id_(nextClipId.fetch_add(1)) {
    assert(sampleRate_ > 0);
    assert(channels_ == 1 || channels_ == 2);
    assert(samples_.size() % static_cast<std::size_t>(channels_) == 0);
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::size_t frames,
                     std::function<std::vector<float>()> make)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(frames),
      make_(std::move(make)),
      ready_(false),
      id_(nextClipId.fetch_add(1)) {
    assert(sampleRate_ > 0);
    assert(channels_ == 1 || channels_ == 2);
}

const std::vector<float>& AudioClip::samples() const {
    // The acquire pairs with the release store below: a thread that sees true also sees the filled
    // vector and can skip call_once. If make_ throws, the once flag stays unset and the next call
    // tries again.
    if (!ready_.load(std::memory_order_acquire)) {
        std::call_once(made_, [this] {
            samples_ = make_ ? make_() : std::vector<float>();
            // Whatever was made, the clip is as long as it said.
            samples_.resize(frames_ * static_cast<std::size_t>(channels_), 0.0f);
            // Frees whatever the callback captured, since it is not called again.
            make_ = nullptr;
            ready_.store(true, std::memory_order_release);
        });
    }
    return samples_;
}

bool AudioClip::ready() const { return ready_.load(std::memory_order_acquire); }

std::shared_ptr<AudioClip> AudioClip::fromInt16(std::string name, int sampleRate, int channels,
                                                std::span<const std::int16_t> samples) {
    std::vector<float> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(),
                   [](std::int16_t s) { return s / 32768.0f; });
    return std::make_shared<AudioClip>(std::move(name), sampleRate, channels, std::move(out));
}

std::vector<std::int16_t> AudioClip::toInt16() const {
    const std::vector<float>& samples = this->samples();
    std::vector<std::int16_t> out(samples.size());
    // Clamping comes before the cast because 1.0 scales to 32768, one past the 16-bit maximum, and
    // must become 32767.
    std::transform(samples.begin(), samples.end(), out.begin(), [](float s) {
        return static_cast<std::int16_t>(
            std::lround(std::clamp(s * 32768.0f, -32768.0f, 32767.0f)));
    });
    return out;
}

}  // namespace engine
