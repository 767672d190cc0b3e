#pragma once
// A panel that the back key may close: it joins the scene's back stack when
// it is shown (BaseScene::AddNewBackObj) and leaves it when it closes
// (BaseScene::Remove). Popups implement the closing.

#include "platform/engine/core/object.h"

class BackObj : public engine::Component {
public:
    // The back key may close this panel; a panel on top that does not allow it
    // blocks the key.
    bool allowBack = true;

    // Closes the panel.
    virtual void DoOff() = 0;
};
