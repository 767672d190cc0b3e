#pragma once
// Sounds as asset files: a sound description (see the audio notes) read into
// a clip once, on the loading thread, and shared by every field that names the
// file; its samples are synthesised when first played through an output that
// needs them (the window's sound device does that on a thread of its own). Clip fields in object files name a description
// by its path in the assets folder ("sounds/click.json").

#include <memory>
#include <string>

#include "platform/engine/assets/asset.h"
#include "platform/engine/audio/audio_clip.h"

namespace engine {
class Assets;
class ComponentRegistry;
}  // namespace engine

class SoundAsset final : public engine::Asset {
public:
    static constexpr const char* kKind = "sound";
    explicit SoundAsset(std::shared_ptr<const engine::AudioClip> clip) : clip_(std::move(clip)) {}
    // Named after the file's stem ("sounds/correct.json" plays as "correct").
    const std::shared_ptr<const engine::AudioClip>& clip() const { return clip_; }

private:
    std::shared_ptr<const engine::AudioClip> clip_;
};

// Reads a description file's bytes; throws engine::AssetError naming the file and field.
std::shared_ptr<const SoundAsset> readSoundAsset(const std::string& bytes, const std::string& file,
                                                 const std::string& path);

// Adds the "sound" and "soundtable" loaders to `assets`; call before loading starts.
void registerAudioAssetKinds(engine::Assets& assets);
// Lets object files set fields of type std::shared_ptr<const engine::AudioClip>
// from a description path (or null for no clip).
void registerAudioClipField(engine::ComponentRegistry& registry);
