#pragma once
// Reveals an object's children one at a time: each Next() shows the next
// child and hides the others. A child with an entry in `delay` is shown that
// many seconds (real time) after its turn comes, and hidden at once when it
// is not its turn; a child without one is shown or hidden at once.

#include <vector>

#include "platform/engine/core/object.h"

class SequenceActive : public engine::Component {
public:
    // The child now shown.
    int index = 0;
    // Seconds of real time, by child.
    std::vector<float> delay;

    // Moves on to the next child.
    void Next();

    std::string typeName() const override { return "SequenceActive"; }
};
