// One asset file, read by the loader the game reads it with: a scene, a level,
// a prefab or a sound description through the assets service (the game's own
// component types registered), a skeleton through its parser with sprites
// made, a sprite description parsed and drawn. BT_FUZZ_ASSET picks the kind.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/registration.h"
#include "audio/sound_asset.h"
#include "platform/engine/animation/skeleton_data.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/json_text.h"
#include "platform/engine/render/sprite_desc.h"
#include "progress/level_bonus_database.h"
#include "tests/fuzz/fuzz_support.h"

#ifndef BT_FUZZ_ASSET
#error "BT_FUZZ_ASSET names the asset kind: scene, level, prefab, sound, skeleton or sprite"
#endif

namespace {

namespace fs = std::filesystem;

struct Kind {
    const char* file;  // where the input is written, under the assets folder
    const char* kind;  // the loader it is read with
};

Kind kindOf(const std::string& name) {
    if (name == "scene") return {"scenes/Fuzz.json", engine::ObjectTemplate::kSceneKind};
    if (name == "level") return {"levels/Level9999.json", engine::ObjectTemplate::kKind};
    if (name == "prefab") return {"resources/UI/Fuzz.json", engine::ObjectTemplate::kKind};
    if (name == "sound") return {"sounds/fuzz.json", SoundAsset::kKind};
    return {"skeletons/fuzz.json", ""};
}

struct World {
    fs::path root;
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<engine::Assets> assets;
};

World* world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    world = new World;
    // A copy of the shipped assets, so that what a file refers to is there.
    world->root = fuzz::scratch() / "assets";
    fs::copy(fs::path(BT_SOURCE_DIR) / "assets", world->root, fs::copy_options::recursive);
    world->engine = std::make_unique<engine::Engine>();
    app::registerGameComponents(engine::ComponentRegistry::global(), nullptr);
    auto opened = engine::Assets::open(*world->engine, world->root);
    if (!opened.value) {
        fprintf(stderr, "fuzz: cannot open the assets copy: %s\n", opened.error.c_str());
        std::abort();
    }
    world->assets = opened.value;
    registerAudioAssetKinds(*world->assets);
    registerBonusDatabaseAssetKind(*world->assets);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = fuzz::text(data, size);
    const std::string name = BT_FUZZ_ASSET;
    const Kind kind = kindOf(name);
    if (name == "sprite") {
        std::string error;
        auto value = engine::parseJsonText(input, "sprite.json", error);
        if (!value) return 0;
        auto desc = engine::parseSpriteDesc(*value, "sprite.json", "sprite", error);
        if (!desc) return 0;
        engine::SpriteContext context;
        context.assetsRoot = world->root;
        (void)engine::makeSprite(*desc, context);
        return 0;
    }
    if (name == "skeleton") {
        engine::SpriteContext sprites;
        sprites.assetsRoot = world->root;
        engine::SkeletonLoadOptions options;
        options.sprites = &sprites;
        (void)engine::SkeletonData::parse(input, kind.file, options);
        return 0;
    }
    fuzz::writeFile(world->root / kind.file, input);
    {
        engine::LoadResult loaded = world->assets->loadFile(kind.file, kind.kind);
        if (!loaded && loaded.error.empty()) {
            fprintf(stderr, "fuzz: a refused file without an error\n");
            std::abort();
        }
    }
    world->assets->releaseUnusedAssets();
    return 0;
}
