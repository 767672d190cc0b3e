#pragma once
// The simple loader: half a second after it starts it loads scene 1, grows a
// bar with the load's progress, then fills the bar in one second and lets the
// scene open.
//
// The bar is a sprite whose drawn size (its object's scale times the sprite's
// size) shows the progress; a sprite with its pivot on the left edge grows to
// the right.

#include <string>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/render/sprite_renderer.h"

class Init : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> sr;

    std::string typeName() const override { return "Init"; }

protected:
    void start() override;

private:
    engine::Routine LoadMain();
    // World units the bar covers.
    engine::Vec2 BarSize() const;
    void SetBarSize(engine::Vec2 size);
};
