#pragma once
// Keeps the screen from dimming or sleeping, from when it starts.

#include "platform/engine/core/object.h"

class NeverSleep : public engine::Component {
protected:
    void start() override;
};
