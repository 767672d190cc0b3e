/*
 * Reads a JSON object of clip names and sound paths into the table's fields. One list pairs each
 * name with a pointer to its member; the reader looks up every key there, loads the sound through
 * the asset service and stores its clip. The first bad entry throws, so a half-filled table is
 * never returned.
 */
#include "audio/sound_table.h"

#include "audio/sound_asset.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/registry.h"

const std::array<std::pair<const char*, SoundTable::Clip SoundTable::*>, SoundTable::kClipCount>&
SoundTable::clipFields() {
    // A new clip needs its member, an entry here and a higher kClipCount. With fewer entries than
    // the count, the rest would hold null names, which the string comparison in read must not
    // meet.
    static const std::array<std::pair<const char*, Clip SoundTable::*>, kClipCount> fields{{
        {"click", &SoundTable::click},
        {"bg", &SoundTable::bg},
        {"levelComplete", &SoundTable::levelComplete},
        {"collectCoin", &SoundTable::collectCoin},
        {"clap", &SoundTable::clap},
        {"right", &SoundTable::right},
        {"wrong", &SoundTable::wrong},
        {"correct", &SoundTable::correct},
        {"move", &SoundTable::move},
        {"Girl_Chuckle", &SoundTable::Girl_Chuckle},
        {"slap", &SoundTable::slap},
        {"eat", &SoundTable::eat},
    }};
    return fields;
}

std::shared_ptr<const SoundTable> SoundTable::read(const nlohmann::json& document,
                                                   const std::string& file,
                                                   engine::Assets& assets) {
    if (!document.is_object())
        throw engine::AssetError(file + ": expected an object of clip name to sound file");
    auto table = std::make_shared<SoundTable>();
    for (auto it = document.begin(); it != document.end(); ++it) {
        const std::string& name = it.key();
        const std::string where = file + ": " + name + ": ";
        Clip SoundTable::*member = nullptr;
        for (auto& [n, m] : clipFields())
            if (name == n) member = m;
        // An unknown name is an error, so a misspelt key does not pass as a missing clip.
        if (!member) throw engine::AssetError(where + "not a clip of the sound table");
        // Tested after the name: "click": null leaves that clip empty, while "clik": null has
        // already thrown.
        if (it.value().is_null()) continue;
        if (!it.value().is_string())
            throw engine::AssetError(where + "expected the path of a sound file");
        const std::string path = it.value().get<std::string>();
        engine::LoadResult r = assets.loadFile(path, SoundAsset::kKind);
        auto sound = r.as<SoundAsset>();
        if (!sound)
            throw engine::AssetError(where +
                                     (r.error.empty() ? "'" + path + "' is not a sound" : r.error));
        (*table).*member = sound->clip();
    }
    return table;
}
