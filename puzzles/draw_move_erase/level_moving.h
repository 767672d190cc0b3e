#pragma once
// Moving levels: the player drags objects of the scene to their places (the
// key to the lock), or, for an inverted entry, away from where they stand.
// Any object with a 2D collider can be picked up; a drop is judged against
// the list of target entries, and the level wins when every entry (or, in
// the "any" mode, one entry) is solved. A drag of an object that is no
// entry's target goes back home.

#include <vector>

#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/math.h"
#include "puzzles/draw_move_erase/moving_level_core.h"
#include "ui/data_animation.h"

class LevelMoving : public MovingLevelCore {
public:
    // The callbacks of one entry.
    using MoveAction = MoveCallbacks;

    // One target entry: an object and where it belongs.
    struct DataMove : MoveEntry {
        MoveAction moveAction;

        // Marks the entry placed; the first time, plays its animations, puts
        // the object at pos (unless relative) and, when correctable, solves it.
        void SetCorrect();
    };

    // What plays on the win.
    struct WinData {
        std::vector<DataAnimation> dataAnimation;
        engine::CallbackList onComplete;
    };

    std::vector<DataMove> data;
    WinData winData;

    // Stops input and plays the win animations; the base flag stays as it is.
    void EndLevel() override;

    std::string typeName() const override { return "LevelMoving"; }

protected:
    std::size_t entryCount() const override { return data.size(); }
    const MoveEntry& entryAt(std::size_t i) const override { return data[i]; }
    MoveCallbacks& callbacksOf(std::size_t i) override { return data[i].moveAction; }
    void placed(std::size_t i) override;
    void entryReleased() override;

private:
    void placedCorrectly();
    void winTest();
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
