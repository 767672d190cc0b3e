#pragma once
// Moving-draw levels: a moving level in which each correct drop is followed
// by a drawing. A pencil shows up and traces the entry's path (a line between
// two things, a mark on the target); only when it has finished do the
// success, the entry's animations and callbacks, the hint and the win test
// come. The entry itself is solved at the drop. While the pencil draws, the
// level's tool items cannot be picked up.

#include <cstddef>
#include <vector>

#include "platform/engine/animation/tween.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/render/line_renderer.h"
#include "puzzles/draw_move_erase/moving_level_core.h"
#include "ui/data_animation.h"

class ItemDrag;

class LevelMovingDraw : public MovingLevelCore {
public:
    // Seconds the pencil rests at the start and at the end of its path.
    static constexpr float kPause = 0.25f;
    // Seconds of the whole trace, shared by its segments (2 ÷ N each for N points).
    static constexpr float kTrace = 2;

    // The callbacks of one entry.
    struct MoveAction : MoveCallbacks {
        // At the drop that places the entry, before the pencil has drawn.
        engine::CallbackList onDropCorrect;
    };

    // One target entry: an object, where it belongs and what the pencil draws.
    struct DataMove : MoveEntry {
        // Authoring reference to the drawn line; the level does not read it.
        engine::Ref<engine::LineRenderer> lineRenderer;
        // The pencil's path, at least one point; z is drawn at 0.
        std::vector<engine::Ref<engine::GameObject>> movePoint;
        MoveAction moveAction;

        // Marks the entry placed; the first time, puts the object at pos
        // (unless relative) and, when correctable, solves it. Sound, animations
        // and callbacks come with the pencil.
        void SetCorrect();
        void OnDropCorrect();
    };

    // What plays on the win.
    struct WinData {
        // Played when the level ends.
        std::vector<DataAnimation> dataAnimation;
        // On the win, before the level completes.
        engine::CallbackList onComplete;
        // delayShowItemAds seconds (unscaled) after the win.
        engine::CallbackList onItemShowAds;
    };

    std::vector<DataMove> data;
    WinData winData;
    // Tool items whose colliders are off while the pencil draws.
    std::vector<engine::Ref<ItemDrag>> itemDrag;
    // The pencil: a sprite with a trail renderer that leaves the drawn line.
    engine::Ref<engine::GameObject> pen;
    // Seconds between the win and winData.onItemShowAds.
    float delayShowItemAds = 0;

    // Runtime: the animations and the onCorrect list of the entry being drawn.
    std::vector<DataAnimation> dataAnimations;
    engine::CallbackList currentAction;
    // Runtime: the shared looping effect source (GameManager::eraserSound),
    // taken when the level object is created.
    engine::Ref<engine::AudioSource> source;

    // Stops input and plays the win animations; the base flag stays as it is.
    void EndLevel() override;

    // Switches the collider of every item of itemDrag on or off.
    void SetColliderItemDrag(bool active);
    // Plays source unless sound is muted or it plays already.
    void PlaySound();
    // Pauses source unless sound is muted or it is silent.
    void PauseSound();
    // The pencil is drawing.
    bool IsDrawing() const { return drawing_; }

    std::string typeName() const override { return "LevelMovingDraw"; }

protected:
    void awake() override;
    std::size_t entryCount() const override { return data.size(); }
    const MoveEntry& entryAt(std::size_t i) const override { return data[i]; }
    MoveCallbacks& callbacksOf(std::size_t i) override { return data[i].moveAction; }
    void placed(std::size_t i) override;

private:
    void startPencil(std::size_t i);
    void finishPencil();

    engine::Sequence pencil_;
    bool drawing_ = false;
    // The entry drawn is inverted: its finish shows the hint it hid again.
    bool drawingInverted_ = false;
};
