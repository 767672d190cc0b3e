#pragma once
// A line whose colour pulses between two colours, one way per second, for as
// long as it exists.

#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/line_renderer.h"

class LineColorChange : public engine::Component {
public:
    // A start and an end colour of the line.
    struct ColorPair {
        engine::Color start;
        engine::Color end;
    };

    engine::Ref<engine::LineRenderer> lineRender;
    // The two colours pulsed between.
    std::vector<engine::Color> temp{engine::Color::white(), engine::Color::white()};
    // Built when created: (temp[0], temp[0]) and (temp[1], temp[1]).
    std::vector<ColorPair> color;

    std::string typeName() const override { return "LineColorChange"; }

protected:
    void awake() override;
};
