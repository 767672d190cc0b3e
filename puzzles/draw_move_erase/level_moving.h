#pragma once
// Moving levels: the player drags objects of the scene to their places (the
// key to the lock), or, for an inverted entry, away from where they stand.
// Any object with a 2D collider can be picked up; a drop is judged against
// the list of target entries, and the level wins when every entry (or, in
// the "any" mode, one entry) is solved. A drag of an object that is no
// entry's target goes back home.

#include <vector>

#include "levelflow/level_base.h"
#include "levelflow/ui_press_guard.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/render/camera.h"
#include "ui/data_animation.h"

class LevelMoving : public LevelBase {
public:
    // The callbacks of one entry.
    struct MoveAction {
        engine::CallbackList onCorrect;
        engine::CallbackList onClick;
        engine::CallbackList onRelease;
    };

    // One target entry: an object and where it belongs.
    struct DataMove {
        // The object to drag.
        engine::Ref<engine::GameObject> target;
        // World position where the object belongs; it is put there when solved.
        engine::Vec3 pos{1, 1, 0};
        // Added to pos: the point drops are measured against.
        engine::Vec3 offsetCheck{0, 0, 0};
        // Placed on its point at least once; hints skip it.
        bool isDone = false;
        // A placement counts as correct; when false it is a trap (a false move).
        bool correctable = true;
        // Solved by dragging the object away from its point.
        bool isInvert = false;
        // Solved objects stay where they were dropped.
        bool isRelative = false;
        // After a placement the object returns to where it was picked up.
        bool rewindPos = false;
        std::vector<DataAnimation> dataAnimations;
        MoveAction moveAction;

        // Solved: it can no longer be dragged.
        bool isCorrect() const { return isCorrect_; }
        // The 3D distance between the object and pos + offsetCheck.
        float GetRange() const;
        // Marks the entry placed; the first time, plays its animations, puts
        // the object at pos (unless relative) and, when correctable, solves it.
        void SetCorrect();
        // Authoring aid: pos = the object's current world position.
        void BakePos();

    private:
        bool isCorrect_ = false;
    };

    // What plays on the win.
    struct WinData {
        std::vector<DataAnimation> dataAnimation;
        engine::CallbackList onComplete;
    };

    std::vector<DataMove> data;
    WinData winData;
    // The level has ended; input stops.
    bool isDone = false;
    // World units around the pointer in which a press picks up an object.
    float radiusClick = 0.5f;
    // A drop is at the target when GetRange is strictly less than this.
    float radiusCorrect = 3;
    // One hint object per entry, same order; any may be empty.
    std::vector<engine::Ref<engine::GameObject>> hints;
    // Win when any entry is solved instead of all.
    bool isAny = false;
    // Entries must be solved in list order.
    bool isSequence = false;
    // Added to the dragged object's position.
    engine::Vec3 offsetItem{0, 0, 0};

    // Runtime state.
    engine::Ref<engine::Camera> cam;
    // Index in data of the entry being dragged; -1 when none.
    int currentData = -1;
    engine::Vec3 defaultPos{0, 0, 0};
    engine::Vec3 itemNotCorrectPos{0, 0, 0};
    engine::Vec3 offset{0, 0, 0};
    int dataIndex = 0;
    // Correct placements so far; in sequence mode the entry that must come next.
    int index = 0;
    // The dragged object that is no entry's target.
    engine::Ref<engine::GameObject> itemNotCorrect;

    // The pointer in world units through cam, z = 0.
    engine::Vec3 MousePos() const;

    void BeginLevel() override;
    // Stops input and plays the win animations; the base flag stays as it is.
    void EndLevel() override;
    // Shows the hint of the first entry not yet placed.
    void ShowHint() override;

    // Any entry solved (isAny), or every entry solved (an empty list counts).
    bool CheckResult() const;

    std::string typeName() const override { return "LevelMoving"; }

protected:
    void awake() override;
    void update() override;

private:
    void press();
    void hold();
    void release();
    void releaseEntry(DataMove& entry);
    void placedCorrectly();
    void winTest();
    void hideShownHint();

    UiPressGuard uiPress_;
    // A solved entry's object pressed this press: it gets its look back on release.
    engine::Ref<engine::GameObject> pressedSolved_;
};

// Moves its object by a tenth of one frame's step at `speed`, from callback lists.
class MoveController : public engine::Component {
public:
    int speed = 0;
    void Move(engine::Vec3 directoin);
    std::string typeName() const override { return "MoveController"; }
};

// Tweens its object to (target.x, target.y, 0) over `duration`, from callback lists.
class MoveFunction : public engine::Component {
public:
    engine::Vec2 target;
    float duration = 0;
    void Move();
    std::string typeName() const override { return "MoveFunction"; }
};
