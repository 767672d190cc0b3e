#pragma once
// A panel of the back stack that closes its own way: the back key runs
// `onBack` (the popup's own close, which may ask for an ad or play a hide
// animation first) instead of the plain hide. The panel leaves the stack when
// it goes inactive, however that happens. Without calls in onBack it closes as
// a plain back-stack panel.

#include "core/back_obj.h"
#include "platform/engine/core/callback_list.h"

class BackClose : public BackObj {
public:
    engine::CallbackList onBack;

    void DoOff() override;

    std::string typeName() const override { return "BackClose"; }
};
