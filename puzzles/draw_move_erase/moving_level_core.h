#pragma once
// What the moving levels share: the player presses any object with a 2D
// collider, drags it, and on release the drop is judged against the level's
// target entries (plain, inverted, trap, in sequence). A drop that places an
// entry is handed to the level class, which decides what a placement plays;
// an object that is no entry's target goes back home.

#include <cstddef>
#include <vector>

#include "levelflow/level_base.h"
#include "levelflow/ui_press_guard.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/render/camera.h"
#include "ui/data_animation.h"

// The callbacks every moving entry has.
struct MoveCallbacks {
    // On the first placement (for a moving-draw entry: when its pencil has finished).
    engine::CallbackList onCorrect;
    // On pick-up.
    engine::CallbackList onClick;
    // On a drop that sends the object back.
    engine::CallbackList onRelease;
};

// One target entry: an object and where it belongs.
struct MoveEntry {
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

    // Solved: it can no longer be dragged.
    bool isCorrect() const { return isCorrect_; }
    // The 3D distance between the object and pos + offsetCheck.
    float GetRange() const;
    // Authoring aid: pos = the object's current world position.
    void BakePos();

protected:
    // Marks the entry placed; false when it was solved already (nothing more to do).
    bool markPlaced();
    // Puts the object at pos, unless relative.
    void putAtPos();
    // Solves the entry when it is correctable; returns whether it did.
    bool solve();

private:
    bool isCorrect_ = false;
};

class MovingLevelCore : public LevelBase {
public:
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
    // Index in the entries of the one being dragged; -1 when none.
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
    // Shows the hint of the first entry not yet placed.
    void ShowHint() override;

    // Any entry solved (isAny), or every entry solved (an empty list counts).
    bool CheckResult() const;

protected:
    virtual std::size_t entryCount() const = 0;
    virtual const MoveEntry& entryAt(std::size_t i) const = 0;
    virtual MoveCallbacks& callbacksOf(std::size_t i) = 0;
    // A drop that places entry i: on its point, or, inverted, away from it.
    // Called after the entry's item has been put down.
    virtual void placed(std::size_t i) = 0;
    // After every release of an entry, whatever the verdict.
    virtual void entryReleased() {}

    MoveEntry& entry(std::size_t i) { return const_cast<MoveEntry&>(entryAt(i)); }
    // Index of the first entry not yet placed, or -1.
    int firstOpenEntry() const;
    // The dragged entry's object back where it was picked up.
    void putBack(std::size_t i);
    // Hides hints[dataIndex], the hint last shown.
    void hideShownHint();

    void awake() override;
    void update() override;

private:
    void press();
    void hold();
    void release();
    void releaseEntry(std::size_t i);

    UiPressGuard uiPress_;
    // A solved entry's object pressed this press: it gets its look back on release.
    engine::Ref<engine::GameObject> pressedSolved_;
};
