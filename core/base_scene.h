#pragma once
// The component of a scene that handles the back key: it closes the newest
// open panel of the back stack, or, with none open, calls OnBaseBack().
//
// The stack is shared by the whole game (one scene is open at a time); it is
// emptied whenever a BaseScene is disabled or destroyed.

#include <functional>
#include <string>
#include <vector>

#include "core/back_obj.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"

class BaseScene : public engine::Component {
public:
    // Prefix of the stored previous-scene key ("PrevOf" + scene name).
    static constexpr const char* keyScene = "PrevOf";

    // Ignore the back key.
    bool isLockEscape = false;

    // Open panels, newest last; a panel destroyed without closing reads null.
    static inline std::vector<engine::Ref<BackObj>> backObjs;
    // Runs when Remove() empties the stack.
    static inline std::function<void()> actionStackEmty;

    static void AddNewBackObj(BackObj* obj);
    // Pops the newest panel, whichever it is.
    static void Remove();
    // Takes `obj` off the stack wherever it is (its newest entry); nothing when
    // it is not on it. Panels leave this way, so that one closing below another
    // does not take the other off.
    static void Remove(BackObj* obj);

    virtual void ProcessBackBtn();
    // The back key with no panel open; nothing in the base.
    virtual void OnBaseBack() {}

    // The stored text under "PrevOf" + the active scene's name; empty when absent.
    std::string PrevScene() const;
    // Quits the application when there is no previous scene.
    void LoadPrevScene();

    std::string typeName() const override { return "BaseScene"; }

protected:
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void LogStart() const;
};
