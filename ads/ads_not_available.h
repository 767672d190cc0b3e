#pragma once
// The short notice that no ad is available, shown when a rewarded video
// cannot be played; it hides itself after timeDuration seconds of real time,
// and a new Show() while it is up restarts the wait.

#include <string>

#include "core/tovani_singleton.h"
#include "platform/engine/animation/tween.h"
#include "platform/engine/core/handle.h"

class AdsNotAvailable : public Tovani::Singleton<AdsNotAvailable> {
public:
    // Resource path of the notice's template; without one the notice never shows.
    std::string prefab;
    // Seconds the notice stays.
    float timeDuration = 1;
    // The notice, made on first use.
    engine::Ref<engine::GameObject> obj;
    // The pending hide.
    engine::TweenId timer;

    void Show();
    void Hide();

    std::string typeName() const override { return "AdsNotAvailable"; }

private:
    bool reported_ = false;
};
