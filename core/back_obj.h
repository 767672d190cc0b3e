#pragma once
// A panel that the back key may close. Shown, it joins the scene's back stack
// (BaseScene::AddNewBackObj) and plays its show clip; DoOff() takes it off the
// stack, plays its hide clip and deactivates it timeAnimClose seconds of real
// time later. Its close button, when it has one, runs DoOff().
//
// The two clips are named tween animations on the panel (TweenAnimation ids),
// registered as "Show" and "Hide". A panel leaves the stack however it goes,
// so a panel that closed below another one never takes that one's place.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/core/event.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/ui/ui_button.h"

class BackObj : public engine::Component {
public:
    using ActionDelegate = std::function<void()>;

    // The names the two clips are registered under.
    static constexpr const char* SHOW_STRING = "Show";
    static constexpr const char* HIDE_STRING = "Hide";

    // Runs DoOff() when clicked; optional.
    engine::Ref<engine::Button> closeBtn;
    // Tween animation ids of the show and hide clips; optional.
    std::string popUpShow;
    std::string popUpHide;
    // The clip names registered on creation.
    std::vector<std::string> nameClips;
    // One-shot: run (then cleared) when the panel is next shown / hidden.
    ActionDelegate delegateOnThisPopUpShow;
    ActionDelegate delegateOnThisPopUpHide;
    // The back key may close this panel; a panel on top that does not allow it blocks the key.
    bool allowBack = true;
    // Seconds of real time between the start of the hide clip and the deactivation.
    float timeAnimClose = 0;
    // Called when a hide begins.
    ActionDelegate actionDoOff;

    // Closes the panel (when it is active in the hierarchy).
    virtual void DoOff();
    // Off the stack and deactivated at once.
    void DoOffNotDelay();
    // Activates the panel (it joins the stack).
    void ShowStack();
    // Plays a registered clip; an unknown name does nothing.
    void PlayAnim(const std::string& name);
    // Seconds the hide clip lasts; 0 without one.
    float getHideLenght() const;

    std::string typeName() const override { return "BackObj"; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine HideAfter(float seconds);
    // Clip name -> tween animation id.
    std::map<std::string, std::string> clips_;
    engine::SubscriptionId closeSub_ = 0;
    bool closeSubscribed_ = false;
};
