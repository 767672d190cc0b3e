#pragma once
// Stand-in for Erase2D (the erasable sprite) until it lands: the controller
// only switches it and its collider on and off. Swap standin::Erase2D for Erase2D.

#include "platform/engine/core/object.h"

namespace standin {

class Erase2D : public engine::Component {
public:
    // Erased fraction, 0..1.
    float count = 0;
    std::string typeName() const override { return "Erase2D"; }
};

}  // namespace standin
