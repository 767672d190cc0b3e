#pragma once
// The shipped assets opened as the game opens them, for benchmarks that
// measure the real content: an engine with the real media source, every game
// component registered, the assets folder of the source tree opened with the
// game's extra asset kinds, and the assets set as the engine's service.
// `error` says why when the folder could not be opened (`assets` is then null).

#include <memory>
#include <string>

#include "app/registration.h"
#include "audio/sound_asset.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/media/sdl_media_source.h"

struct ShippedAssets {
    engine::Engine engine;
    std::shared_ptr<media::SdlMediaSource> media = std::make_shared<media::SdlMediaSource>();
    engine::ComponentRegistry registry;
    std::shared_ptr<engine::Assets> assets;
    std::string error;

    ShippedAssets() {
        engine::setConsoleLogging(false);
        engine.setService<engine::MediaSource>(media);
        app::registerGameComponents(registry, media);
        auto opened = engine::Assets::open(engine, BT_SOURCE_DIR "/assets", {}, registry);
        if (!opened.value) {
            error = opened.error;
            return;
        }
        assets = opened.value;
        registerAudioAssetKinds(*assets);
        engine.setService(assets);
    }
    ShippedAssets(const ShippedAssets&) = delete;
    ShippedAssets& operator=(const ShippedAssets&) = delete;
};
