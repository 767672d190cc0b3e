#pragma once
// The animated dashed guide line a draw level shows as its hint: one repeat
// of the dash texture is as long as the line is wide, and the dashes travel
// along the line at one repeat per second of game time.

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/line_renderer.h"

class PreviewLine : public engine::Component {
public:
    // The line renderer of this object, taken when created.
    engine::Ref<engine::LineRenderer> preview;

    std::string typeName() const override { return "PreviewLine"; }

protected:
    void awake() override;
    void update() override;
};
