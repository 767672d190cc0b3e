#pragma once
// Moves its own object to the survivors' scene when it is created.

#include "platform/engine/core/object.h"

class DontDestroyOnLoadObject : public engine::Component {
protected:
    void awake() override;
};
