#pragma once
// The input controller of tool levels: it finds the tool under the finger,
// carries it, and lets the level process input only while a tool of the
// level's kind is dragged (and for two frame times after the lift). A wrong
// tool goes home with a cross at its start position.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "puzzles/draw_move_erase/erase2d.h"
#include "puzzles/draw_move_erase/item_drag.h"

class LevelBase;

namespace engine {
class SpriteRenderer;
}

enum class Mode : std::int32_t { Normal = 0, Draw = 1 };

class LevelController : public engine::Component {
public:
    // Run when a press hits a collider / when the press ends.
    engine::CallbackList actionPointerDown;
    engine::CallbackList actionPointerUp;
    // The level's tools.
    std::vector<engine::Ref<ItemDrag>> itemDrags;
    // The level switched on and off.
    engine::Ref<LevelBase> levelBase;
    // Optional draw level, on only in Draw mode.
    engine::Ref<LevelBase> levelDraw;
    // Optional main eraser and further erasers.
    engine::Ref<Erase2D> erase2D;
    // Authoring flag; no behaviour.
    bool isMultiErase = false;
    std::vector<engine::Ref<Erase2D>> erase2Ds;
    // The controller's own wrong-tool cross.
    engine::Ref<engine::SpriteRenderer> falseIcon;
    // World units: radius of the circle probed under the finger on a press.
    float radiusClick = 0.5f;
    // Screen pixels the pointer travelled during the press; 0 after a release.
    float axis = 0;
    // World units: where the carried tool sits relative to the finger.
    engine::Vec2 offset{0, 0.25f};
    Mode mode = Mode::Normal;
    // The tool being carried.
    engine::Ref<ItemDrag> currentDrag;

    // The pointer in world coordinates through the main camera, z = 0.
    engine::Vec3 MousePos() const;
    // Shows or hides the objects of all tools.
    void SetActiveButtonEraser(bool active);
    // The level input controller's own cross; mistakes count toward the hint
    // hand whether or not the hint was revealed.
    void ShowFalseIcon(engine::Vec3 position);
    // The release step of draw tools: only when the press ended this frame.
    void DrawMode();

    std::string typeName() const override { return "LevelController"; }

protected:
    void start() override;
    void lateUpdate() override;

private:
    std::optional<engine::Vec3> pointerWorld() const;
    void press();
    void hold();
    void lift();
    void release();
    void setErasers(bool on);
    engine::Routine releaseAfter(double seconds);
};
