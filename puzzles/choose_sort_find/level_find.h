#pragma once
// Find levels: things are hidden in the picture and the player drags a
// magnifying glass over it. A release with the glass on a hidden thing finds
// it; a release away from every one is a wrong move. When every thing has
// been found the level is complete. The level reads the pointer itself.

#include <memory>
#include <vector>

#include "levelflow/level_base.h"
#include "levelflow/ui_press_guard.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/physics/geometry.h"
#include "platform/engine/render/camera.h"
#include "ui/data_animation.h"

class LevelFind : public LevelBase {
public:
    // One hidden thing.
    struct DataFind {
        // Its world position is tested.
        engine::Ref<engine::GameObject> item;
        // Found; never goes back.
        bool IsCorrect = false;
        // Run each time the thing is marked found.
        engine::CallbackList onCorrect;

        // The 2D distance from the item to `pos` is strictly below `radius`.
        bool CheckNear(float radius, engine::Vec3 pos) const;
        // Marks it found, then runs onCorrect.
        void SetCorrect();
    };
    // What plays when the level ends.
    struct WinData {
        std::vector<DataAnimation> dataAnimation;
        engine::CallbackList onComplete;
        // onComplete, then every animation in order.
        void Invoke() const;
    };

    // The hidden things, in priority order.
    std::vector<DataFind> dataFinds;
    WinData winData;
    // Run on each release that finds nothing, after the mistake is counted:
    // the picture's own answer to a wrong guess (a shake, a bubble).
    engine::CallbackList onMiss;
    // The magnifying glass; its position is the point tested.
    engine::Ref<engine::GameObject> glass;
    // The main camera, taken when the level starts running.
    engine::Ref<engine::Camera> cam;
    // Pointer minus glass when the drag began; `outside` while no drag is in progress.
    engine::Vec2 offset;
    engine::Vec2 outside{9999, 9999};
    // World units within which the glass finds a thing (strictly).
    float radius = 0.5f;
    // Won: no more checks.
    bool isWin = false;
    // The glass stays within center ± size (the full size, on each side).
    engine::Bounds bounds{{0, 1.77f, 0}, {6, 6, 6}};
    // Pointer input is handled only inside this box (edges included).
    engine::Bounds boundsClick{{0, 1, 0}, {17, 17, 17}};
    // The "Star" effect, loaded when the level begins.
    std::shared_ptr<const engine::ObjectTemplate> vfx;

    // The pointer in world units through cam.
    engine::Vec2 MousePos() const;
    // Wins once every hidden thing is found (an empty list counts as all found).
    void CheckWin();
    // A copy of the star effect at (pos.x, pos.y, 0).
    void SetVfx(engine::Vec3 pos);

    // No drag in progress; loads the star effect.
    void BeginLevel() override;
    // Plays the win, then sets endLevel.
    void EndLevel() override;

    std::string typeName() const override { return "LevelFind"; }

protected:
    void start() override;
    void update() override;

private:
    void releaseCheck();
    bool dragging() const;

    UiPressGuard uiPress_;
};
