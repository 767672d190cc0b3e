#pragma once
// An effect that can be shown and hidden by whoever holds it.

class IEffect {
public:
    virtual ~IEffect() = default;
    virtual void ShowEffect() = 0;
    virtual void HideEffect() = 0;
};
