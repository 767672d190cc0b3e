/*
 * Makes each dialog from its resource path once and hands the same one back afterwards. The named
 * accessors and Open methods all go through Setup, and the Open methods show nothing when it gives
 * null.
 */
#include "ui/dialog_manager.h"

#include "core/dialog_paths.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

BaseDialog* DialogManager::Setup(const std::string& path) {
    // A path asked for the first time gets an empty entry here, which is filled only on success.
    if (BaseDialog* kept = dialogs_[path].get()) return kept;
    auto* assets = engine().service<engine::Assets>();
    engine::GameObject* root = assets ? assets->instantiate(path) : nullptr;
    BaseDialog* dialog = root ? root->getComponentInChildren<BaseDialog>(true) : nullptr;
    if (!dialog) {
        engine::logError("DialogManager: no dialog could be made from " + path);
        // A copy without a dialog would otherwise stay behind with nothing using it. The failure
        // is not remembered, so the next call tries again.
        if (root) engine().destroy(*root);
        return nullptr;
    }
    dialogs_[path].reset(dialog);
    return dialog;
}

BaseDialog* DialogManager::RateGameDialog() {
    return Setup(DialogPaths::RATE_GAME_DIALOG);
}

BaseDialog* DialogManager::SettingsDialog() {
    return Setup(DialogPaths::SETTING_DIALOG);
}

BaseDialog* DialogManager::ConsentDialog() {
    return Setup(DialogPaths::CONSENT_DIALOG);
}

void DialogManager::OpenRateGame() {
    if (BaseDialog* dialog = RateGameDialog()) dialog->Show();
}

void DialogManager::OpenSettingsGame() {
    if (BaseDialog* dialog = SettingsDialog()) dialog->Show();
}

void DialogManager::OpenConsentFlow() {
    if (BaseDialog* dialog = ConsentDialog()) dialog->Show();
}
