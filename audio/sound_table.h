#pragma once
// The game's named sound effects and its music, as one asset: the resource
// "Sound Table", a JSON object from clip name to the sound description file
// that makes it ("correct": "sounds/correct.json"). A name left out, or null,
// is a missing clip, which plays nothing.

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/engine/assets/asset.h"
#include "platform/engine/audio/audio_clip.h"

namespace engine {
class Assets;
}

class SoundTable final : public engine::Asset {
public:
    static constexpr const char* kKind = "soundtable";
    // Where the sound manager finds the table among the resources.
    static constexpr const char* kResourcePath = "Sound Table";

    using Clip = std::shared_ptr<const engine::AudioClip>;
    Clip click;          // a button with a click sound
    Clip bg;             // the background music
    Clip levelComplete;  // a level solved (after clap)
    Clip collectCoin;
    Clip clap;          // a level solved
    Clip right;         // a right answer in a selection puzzle
    Clip wrong;         // a wrong move
    Clip correct;       // a correct move
    Clip move;          // a swipe recognised
    Clip Girl_Chuckle;  // a layer of a bonus level finished
    Clip slap;
    Clip eat;

    static constexpr std::size_t kClipCount = 12;
    // The clips by their names, in field order.
    static const std::array<std::pair<const char*, Clip SoundTable::*>, kClipCount>& clipFields();

    // Reads a table document; the files it names are loaded through `assets`.
    // Throws engine::AssetError naming `file` and the clip.
    static std::shared_ptr<const SoundTable> read(const nlohmann::json& document,
                                                  const std::string& file, engine::Assets& assets);
};
