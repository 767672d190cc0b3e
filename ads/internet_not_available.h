#pragma once
// The overlay that stays up while the device is offline. It raises an
// InternetMessage on the message bus only when it changes: isConnected false
// when it appears, true when it goes.

#include <string>

#include "core/tovani_singleton.h"
#include "platform/engine/core/handle.h"

class InternetNotAvailable : public Tovani::Singleton<InternetNotAvailable> {
public:
    // Resource path of the overlay's template.
    std::string prefab;
    // The overlay, made on first use.
    engine::Ref<engine::GameObject> obj;

    void ShowLoading();
    void HideLoading();

    std::string typeName() const override { return "InternetNotAvailable"; }

private:
    bool reported_ = false;
};
