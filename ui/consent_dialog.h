#pragma once
// Asks whether ads may be personalised ("UI/ConsentDialog"; the mediation
// provider opens it on first start). While it is up the game's clock stands
// still (time scale 0) and coming back from the privacy page brings no
// app-open ad. Yes stores 1 under "ACCEPT_CONSENT", No stores 0; either also
// stores 1 under "CAN_SHOW_CONSENT", flushes, restarts the clock and hides the
// dialog. The answer is what the ad start-up reads on every later start.

#include <functional>
#include <string>

#include "platform/engine/core/event.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/ui/ui_button.h"
#include "ui/base_dialog.h"

class ConsentDialog : public BaseDialog {
public:
    // Stored int: -1 or absent, not answered; 0, declined; 1, accepted.
    static constexpr const char* ACCEPT_CONSENT = "ACCEPT_CONSENT";

    engine::Ref<engine::Button> buttonYes;
    engine::Ref<engine::Button> buttonNo;
    engine::Ref<engine::Button> buttonPrivacyPolicy;

    // Sets or clears the app-open ads' ResumeFromAds; set by the app-open ads'
    // module, empty while that module is not part of the build.
    static inline std::function<void(bool)> resumeFromAds;

    // The dialog kept by DialogManager, made from its resource on first use;
    // null (logged) when it cannot be made.
    static ConsentDialog* Setup();
    // The stored answer; -1 when absent. A stored value other than -1, 0 or 1
    // is logged and read as -1 (not answered), so the question comes again.
    static int AcceptConsent();
    // Stores the answer and flushes.
    static void SetAcceptConsent(int value);

    void OnClickYes();
    void OnClickNo();
    // Opens the "privacyPolicyUrl" page.
    void OnClickPrivacyPolicy();

    std::string typeName() const override { return "ConsentDialog"; }

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void Answer(int value);
    std::vector<std::pair<engine::Ref<engine::Button>, engine::SubscriptionId>> subs_;
    // This showing stopped the clock and no answer has restarted it yet.
    bool holdsClock_ = false;
};
