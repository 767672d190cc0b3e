#pragma once
// The level-loop test engine (store, trace, scripted input, main camera)
// with every component type the game registers and the puzzle test assets
// (tests/data/puzzles: one small level of each kind, a star effect and a
// sound table that has the "correct" clip). Helpers build pictures, tools
// and a UI button, and press the pointer at world points.

#include <memory>
#include <string>

#include "audio/sound_manager.h"
#include "levelflow/game_manager.h"
#include "platform/engine/audio/audio_source.h"
#include "levelflow/level_loop_fixture.h"
#include "platform/engine/builtin/engine_components.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/script/script.h"
#include "platform/engine/script/script_runner.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_raycast.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "progress/data_manager.h"
#include "puzzles/draw_move_erase/item_drag.h"

namespace puzzles_test {

class PuzzleTest : public levelflow_test::LevelLoopTest {
protected:
    PuzzleTest() {
        engine::registerEngineComponents(registry);
        auto opened = engine::Assets::open(engine, BT_SOURCE_DIR "/tests/data/puzzles", {}, registry);
        if (!opened.value) throw std::runtime_error(opened.error);
        registerAudioAssetKinds(*opened.value);
        engine.setService<engine::Assets>(opened.value);
        GameManager::IsClickOnUi = false;
    }
    ~PuzzleTest() override { GameManager::IsClickOnUi = false; }

    // An object at a world position, under `parent` when given.
    engine::GameObject& object(const std::string& name, engine::Vec3 at, engine::GameObject* parent = nullptr) {
        engine::GameObject& o = parent ? engine.createChild(*parent, name) : engine.createObject(name);
        o.transform().setPosition(at);
        return o;
    }
    // A width × height picture at 100 pixels per unit, filled with `fill`.
    static std::shared_ptr<engine::Sprite> picture(int width, int height,
                                                   engine::Rgba8 fill = {90, 120, 200, 255}) {
        return engine::Sprite::whole(std::make_shared<engine::Texture>(width, height, fill));
    }
    // A draggable tool of `kind` with its own box collider.
    ItemDrag* tool(const std::string& name, engine::Vec3 at, LevelType kind) {
        engine::GameObject& o = object(name, at);
        auto* box = o.addComponent<engine::BoxCollider2D>();
        box->setSize({0.4f, 0.4f});
        auto* item = o.addComponent<ItemDrag>();
        item->levelType = kind;
        item->collider.reset(box);
        return item;
    }
    // A game manager (it keeps GameManager::IsClickOnUi) and a UI button of
    // 300 × 300 screen pixels centred on the world point `at`.
    void uiButtonAt(engine::Vec3 at) {
        if (!GameManager::Instance()) engine.createObject("GameManager").addComponent<GameManager>();
        auto& root = engine.createObject("canvas");
        root.addComponent<engine::Canvas>();
        root.addComponent<engine::RectTransform>();
        auto& button = engine.createChild(root, "button");
        button.setLayer(engine::kUiLayer);
        auto* rect = button.addComponent<engine::RectTransform>();
        rect->setSizeDelta({300, 300});
        const engine::Vec2 s = screenOf(at);
        rect->setAnchoredPosition({s.x - 540, s.y - 960});
        button.addComponent<engine::Image>();
    }

    // A game manager whose shared looping effect source (eraserSound) is the
    // returned "Eraser Sound", looping the "correct" clip.
    engine::AudioSource* sharedLoopSound() {
        engine::GameObject& g = engine.createObject("GameManager");
        g.setActive(false);
        auto* game = g.addComponent<GameManager>();
        auto* loop = engine.createChild(g, "Eraser Sound").addComponent<engine::AudioSource>();
        loop->setClip(SoundManager::Instance()->SoundTable().correct);
        loop->setLoop(true);
        game->eraserSound.reset(loop);
        g.setActive(true);
        return loop;
    }

    void tapAt(std::int64_t frame, engine::Vec3 world) { input->tap(frame, screenOf(world)); }
    void downAt(std::int64_t frame, engine::Vec3 world) {
        input->push(frame, engine::InputEvent::pointerDown(screenOf(world)));
    }
    void moveTo(std::int64_t frame, engine::Vec3 world) {
        input->push(frame, engine::InputEvent::pointerMove(screenOf(world)));
    }
    void upAt(std::int64_t frame, engine::Vec3 world) {
        input->push(frame, engine::InputEvent::pointerUp(screenOf(world)));
    }
    // Runs until the engine's frame count reaches `frame` (that frame not yet run).
    void runTo(std::int64_t frame) {
        while (engine.frameCount() < frame) engine.tick();
    }
    int mistakes() const { return DataManager::falseAmount(); }

    // Plays the test asset "Level<number>" through the level manager with a
    // script of the command line's form, until the script ends. Returns the
    // error of a step that could not run, or the empty text.
    std::string playScripted(int number, const std::string& scriptText, int maxFrames = 1200) {
        std::string error;
        auto script = engine::parseScript(nlohmann::json::parse(scriptText), "script", error);
        if (!script) return error;
        engine::ScriptRunner runner(engine, std::move(*script), *trace);
        configure(std::to_string(number));
        manager = engine.createObject("LevelManager").addComponent<LevelManager>();
        for (int i = 0; i < maxFrames && !runner.finished() && !runner.failed(); ++i) engine.tick();
        if (runner.failed()) return runner.error();
        return runner.finished() ? "" : "the script did not end";
    }
    bool completed(const std::string& key) const {
        for (const std::string& k : levelKeys("completed"))
            if (k == key) return true;
        return false;
    }
    // The clips played on the effects source, in order.
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (auto& e : events("sound", "source", "effect")) out.push_back(e.value("clip", ""));
        return out;
    }
};

}  // namespace puzzles_test
