// The panels' costs on the shipped prefabs: a scroll step of the recycling
// list of the debug panel (the rows in view only, refilled as they scroll in),
// against building every row of the list once; and the level select's grid,
// which builds one slot per level at every show.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/registration.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "platform/engine/ui/ui_recycling_list.h"
#include "platform/engine/ui/ui_scroll_view.h"
#include "platform/engine/ui/ui_text.h"
#include "platform/media/sdl_media_source.h"

namespace {

constexpr engine::Vec2 kScreen{1080, 1920};

struct Game {
    Game() {
        engine::setConsoleLogging(false);
        app::registerGameComponents(registry, media);
        assets = engine::Assets::open(eng, BT_SOURCE_DIR "/assets", {}, registry).value;
        eng.setService<engine::Assets>(assets);
        canvas = &eng.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        canvas->addComponent<engine::RectTransform>();
    }
    ~Game() {
        eng.quit();
        eng.setService<engine::Assets>(nullptr);
    }
    std::shared_ptr<media::SdlMediaSource> media = std::make_shared<media::SdlMediaSource>();
    engine::ComponentRegistry registry;
    engine::Engine eng;
    std::shared_ptr<engine::Assets> assets;
    engine::GameObject* canvas = nullptr;
};

void fill(int index, engine::GameObject& row) {
    if (auto* text = row.getComponentInChildren<engine::Text>())
        text->setText("Level " + std::to_string(index + 1) + "<size=30>( level in doc:" + std::to_string(index) + ")");
}

// One frame's scroll of the list (37 units), 1360 units of it in view.
void BM_RecyclingListScrollStep(benchmark::State& state) {
    Game game;
    engine::GameObject& view = game.eng.createChild(*game.canvas, "View");
    view.addComponent<engine::RectTransform>()->setSizeDelta({800, 1360});
    auto* scroll = view.addComponent<engine::ScrollView>();
    auto* content = game.eng.createChild(view, "Content").addComponent<engine::RectTransform>();
    scroll->setContent(content);
    auto* list = view.addComponent<engine::RecyclingList>();
    list->itemPrefab = "UI/Cheat Row";
    list->heightItem = [](int) { return 150; };
    list->widthItem = [](int) { return 800; };
    list->fillItem = fill;
    const int rows = static_cast<int>(state.range(0));
    list->init(rows);
    const float end = list->contentHeight() - 1360;
    float y = 0;
    for (auto _ : state) {
        y += 37;
        if (y > end) y = 0;
        content->setAnchoredPosition({0, y});
        list->refresh(kScreen);
    }
    state.counters["rows made"] = static_cast<double>(content->gameObject().children().size());
}
BENCHMARK(BM_RecyclingListScrollStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Every row of the list built at once, as a list that does not recycle would.
void BM_EveryRowBuilt(benchmark::State& state) {
    Game game;
    auto row = game.assets->loadAs<engine::ObjectTemplate>("UI/Cheat Row");
    engine::InstantiateOptions options;
    options.parent = game.canvas;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) fill(i, row->instantiate(game.eng, options));
        state.PauseTiming();
        for (auto& child : game.canvas->children()) game.eng.destroy(*child);
        game.eng.tick();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EveryRowBuilt)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The level select's grid: one slot per level from the shipped slot template.
void BM_LevelGridBuilt(benchmark::State& state) {
    Game game;
    auto slot = game.assets->loadAs<engine::ObjectTemplate>("UI/Level Slot");
    engine::InstantiateOptions options;
    options.parent = game.canvas;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) benchmark::DoNotOptimize(&slot->instantiate(game.eng, options));
        state.PauseTiming();
        for (auto& child : game.canvas->children()) game.eng.destroy(*child);
        game.eng.tick();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelGridBuilt)->Arg(12)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
