// The shipped hint popup shown and hidden through the popup manager, once per
// frame: as a template (a copy built from the prefab at every show, destroyed
// when its hide animation ends) and as an in-scene popup (one object reused).
// The ratio of the two is the price of keeping a popup as a template.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/registration.h"
#include "levelflow/hint_popup.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/media/sdl_media_source.h"
#include "ui/ui_manager.h"

namespace {

struct Game {
    Game() {
        engine::setConsoleLogging(false);
        app::registerGameComponents(registry, media);
        assets = engine::Assets::open(eng, BT_SOURCE_DIR "/assets", {}, registry).value;
        eng.setService<engine::Assets>(assets);
        manager = eng.createObject("UIManager").addComponent<UIManager>();
    }
    ~Game() {
        eng.quit();
        eng.setService<engine::Assets>(nullptr);
    }
    std::shared_ptr<media::SdlMediaSource> media = std::make_shared<media::SdlMediaSource>();
    engine::ComponentRegistry registry;
    engine::Engine eng;
    std::shared_ptr<engine::Assets> assets;
    UIManager* manager = nullptr;
};

void showAndHideEachFrame(benchmark::State& state, Game& game) {
    game.manager->Init(nullptr);
    const std::string text = "Look closely: one star is a little larger than all the others.";
    for (auto _ : state) {
        HintPopup* popup = game.manager->ShowPopup<HintPopup>({text});
        benchmark::DoNotOptimize(popup);
        popup->Hide();
        game.eng.tick();
    }
}

void BM_HintPopupAsTemplate(benchmark::State& state) {
    Game game;
    game.manager->popupProperties.push_back({nullptr, "UI/Popups/Hint", nullptr});
    showAndHideEachFrame(state, game);
}
BENCHMARK(BM_HintPopupAsTemplate)->Unit(benchmark::kMicrosecond);

void BM_HintPopupInScene(benchmark::State& state) {
    Game game;
    auto hint = game.assets->loadAs<engine::ObjectTemplate>("UI/Popups/Hint");
    engine::GameObject& root = hint->instantiate(game.eng);
    HintPopup* popup = root.getComponent<HintPopup>();
    popup->isInScene = true;
    game.manager->popupProperties.push_back({popup, "", nullptr});
    showAndHideEachFrame(state, game);
}
BENCHMARK(BM_HintPopupInScene)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
