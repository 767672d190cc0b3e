#pragma once
// The Brain balance on screen. It counts up (or down) to the stored balance
// in 0.5 s whenever asked, and can fly Brain icons in from a point before it
// counts. The static operations change the stored balance first and then
// animate the label that started last (none: only the balance changes), so a
// quit during an animation loses nothing.
//
// Debug: a press of the key C adds 999.

#include <memory>
#include <random>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/ui_text.h"

class BrainLabel : public engine::Component {
public:
    // Seconds of the count-up; seconds an icon flies; most icons in one fly-in.
    static constexpr float kCountSeconds = 0.5f;
    static constexpr float kFlySeconds = 1;
    static constexpr int kMaxIcons = 30;

    // Shows the balance as a whole number.
    engine::Ref<engine::Text> brain;
    // The Brain icon: copied for flying icons, and where they fly to.
    engine::Ref<engine::GameObject> iconTemplate;
    // The label that started last.
    static inline engine::Ref<BrainLabel> instance;

    static void Add(int amount);
    // False, changing nothing, when the balance is below `amount`.
    static bool TryRemove(int amount);
    // Adds at once; then 1..30 icons fly from `pos` (canvas units) to the
    // label's icon, and the label counts when the first one arrives.
    static void AddFly(int amount, engine::Vec2 pos);
    // Counts from the shown number to the stored balance.
    void UpdateBrain();

    std::string typeName() const override { return "BrainLabel"; }

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void flyIn(int icons, engine::Vec2 from);
    engine::GameObject* copyIcon(engine::Vec2 at);
    engine::Vec2 canvasPointOf(const engine::GameObject& object) const;

    std::mt19937 random_{20240};
};
