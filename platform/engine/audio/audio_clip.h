#pragma once
// A sound held in memory: interleaved PCM samples from -1 to 1.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    // `samples` are interleaved by channel (1 or 2 channels); sampleRate in Hz.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
    // A clip `frames` long whose samples `make` gives when they are first
    // needed, on whichever thread needs them first (a clip only timed, as in a
    // headless run, never makes them). `make` must give frames × channels samples.
    AudioClip(std::string name, int sampleRate, int channels, std::size_t frames,
              std::function<std::vector<float>()> make);
    // The same from 16-bit samples (-32768 reads as -1).
    static std::shared_ptr<AudioClip> fromInt16(std::string name, int sampleRate, int channels,
                                                std::span<const std::int16_t> samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Samples per channel.
    std::size_t frames() const { return frames_; }
    // Seconds.
    double length() const { return static_cast<double>(frames()) / sampleRate_; }
    // Made now when they are not yet (see ready()).
    const std::vector<float>& samples() const;
    // Whether the samples are made, so that samples() returns at once.
    bool ready() const;
    // The samples as 16-bit integers, clipped to the 16-bit range.
    std::vector<std::int16_t> toInt16() const;

    // Unique within the process, never reused: backends key their caches by it.
    std::uint64_t id() const { return id_; }

  private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::size_t frames_;
    mutable std::vector<float> samples_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::once_flag made_;
    mutable std::atomic<bool> ready_;
    std::uint64_t id_;
};

}  // namespace engine
