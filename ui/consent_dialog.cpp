/*
 * Asks for consent, stores the answer and holds the game's clock at 0 from enabling until an
 * answer comes or the dialog is disabled. start wires the buttons through a table of members and
 * keeps the subscriptions for onDestroy to undo. Yes and No both end in Answer, which stores the
 * value and releases the clock before it hides the dialog.
 */
#include "ui/consent_dialog.h"

#include "ads/advertisements.h"
#include "core/dialog_paths.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"
#include "ui/dialog_links.h"
#include "ui/dialog_manager.h"

ConsentDialog* ConsentDialog::Setup() {
    DialogManager* manager = DialogManager::Instance();
    BaseDialog* dialog = manager ? manager->Setup(DialogPaths::CONSENT_DIALOG) : nullptr;
    auto* consent = dynamic_cast<ConsentDialog*>(dialog);
    // Null from the manager passes through silently here; only a dialog of another type under this
    // path is logged, and it gives null as well.
    if (dialog && !consent)
        engine::logError(std::string("ConsentDialog: ") + DialogPaths::CONSENT_DIALOG +
                         " holds no ConsentDialog");
    return consent;
}

int ConsentDialog::AcceptConsent() {
    const int stored = engine::preferences().getInt(ACCEPT_CONSENT, -1);
    if (stored < -1 || stored > 1) {
        engine::logWarning(std::string("Stored preference \"") + ACCEPT_CONSENT + "\": " +
                           std::to_string(stored) + " is not -1, 0 or 1; read as not answered");
        return -1;
    }
    return stored;
}

void ConsentDialog::SetAcceptConsent(int value) {
    auto& prefs = engine::preferences();
    prefs.setInt(ACCEPT_CONSENT, value);
    // Flushed at once, so that the answer is not lost if the process ends soon after.
    prefs.save();
}

void ConsentDialog::start() {
    BaseDialog::start();
    engine::Ref<ConsentDialog> self(this);
    // The table points at the Ref fields and pairs each with its handler. A button that is not
    // assigned is skipped in the loop and the others still work.
    const std::pair<engine::Ref<engine::Button>*, void (ConsentDialog::*)()> wiring[] = {
        {&buttonYes, &ConsentDialog::OnClickYes},
        {&buttonNo, &ConsentDialog::OnClickNo},
        {&buttonPrivacyPolicy, &ConsentDialog::OnClickPrivacyPolicy},
    };
    for (const auto& [button, handler] : wiring) {
        engine::Button* b = button->get();
        if (!b) continue;
        // A copy of the binding: lambdas cannot capture one on every compiler we build with.
        auto action = handler;
        engine::SubscriptionId id = b->onClick.subscribe([self, action] {
            if (ConsentDialog* d = self.get()) (d->*action)();
        });
        subs_.emplace_back(*button, id);
    }
}

void ConsentDialog::onDestroy() {
    for (auto& [button, id] : subs_)
        if (engine::Button* b = button.get()) b->onClick.unsubscribe(id);
    subs_.clear();
}

void ConsentDialog::onEnable() {
    BaseDialog::onEnable();
    if (resumeFromAds) resumeFromAds(true);
    engine().time().setTimeScale(0);
    holdsClock_ = true;
}

void ConsentDialog::onDisable() {
    BaseDialog::onDisable();
    if (resumeFromAds) resumeFromAds(false);
    // Gone without an answer (its scene closed under it): the game must not
    // stay frozen.
    if (holdsClock_) {
        // Reached only while no answer has been given. After an answer the clock already runs, and
        // setting the scale again here could override one chosen in the meantime.
        holdsClock_ = false;
        engine().time().setTimeScale(1);
    }
}

void ConsentDialog::Answer(int value) {
    SetAcceptConsent(value);
    Tovani::Ads::Advertisements::SetCanShowConsent(false);
    // Given up before Hide, so that the onDisable that follows leaves the time scale alone.
    holdsClock_ = false;
    engine().time().setTimeScale(1);
    Hide();
}

void ConsentDialog::OnClickYes() {
    Answer(1);
}

void ConsentDialog::OnClickNo() {
    Answer(0);
}

void ConsentDialog::OnClickPrivacyPolicy() {
    openDialogLink(dialogLinks().privacyPolicyUrl, "privacy policy (setting \"privacyPolicyUrl\")");
}
