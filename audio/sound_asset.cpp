/*
 * Turns sound description files into shared clips, for the asset loaders and for clip fields. A
 * loader parses the bytes into a description and wraps the resulting clip in a SoundAsset; the
 * field reader asks the asset service for that kind by path and hands out the clip inside. The
 * loaders therefore have to be registered before a clip field is read.
 */
#include "audio/sound_asset.h"

#include <filesystem>

#include "audio/sound_table.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/audio/sound_synth.h"

std::shared_ptr<const SoundAsset> readSoundAsset(const std::string& bytes, const std::string& file,
                                                 const std::string& path) {
    engine::Json doc = engine::field::parseDocument(bytes, file);
    std::string error;
    std::optional<engine::SoundDesc> desc = engine::parseSoundDesc(doc, file, error);
    if (!desc) throw engine::AssetError(error);
    std::string name = std::filesystem::path(path).stem().string();
    return std::make_shared<SoundAsset>(engine::synthesizeWhenNeeded(*desc, std::move(name)));
}

void registerAudioAssetKinds(engine::Assets& assets) {
    assets.registerLoader(SoundAsset::kKind, {}, [](const engine::AssetSource& s) {
        return std::static_pointer_cast<const engine::Asset>(
            readSoundAsset(s.bytes, s.file, s.path));
    });
    // Reading a table loads the sounds it names, so this loader passes the asset service on as
    // well.
    assets.registerLoader(SoundTable::kKind, {}, [](const engine::AssetSource& s) {
        engine::Json doc = engine::field::parseDocument(s.bytes, s.file);
        return std::static_pointer_cast<const engine::Asset>(
            SoundTable::read(doc, s.file, s.assets));
    });
}

namespace {
using ClipPtr = std::shared_ptr<const engine::AudioClip>;
}  // namespace

void registerAudioClipField(engine::ComponentRegistry& registry) {
    registry.registerFieldType<ClipPtr>(
        [](const engine::Json& value, engine::FieldContext& ctx) -> ClipPtr {
            // Null is a valid value meaning no clip, so it is accepted before the string is read
            // and needs no asset service.
            if (value.is_null()) return nullptr;
            std::string path = engine::field::readString(value, ctx);
            engine::Assets* assets = ctx.assets();
            if (!assets)
                ctx.fail("the sound '" + path + "' can be read only through the asset service");
            engine::LoadResult r = assets->loadFile(path, SoundAsset::kKind);
            auto sound = r.as<SoundAsset>();
            // When the load reports no error but gives no SoundAsset, the message is built from
            // the path.
            if (!sound) ctx.fail(r.error.empty() ? "'" + path + "' is not a sound" : r.error);
            return sound->clip();
        });
}
