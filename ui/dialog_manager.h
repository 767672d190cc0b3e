#pragma once
// Opens the free-standing dialogs. Each is loaded from its resource path
// (DialogPaths) on first use and kept: one instance per dialog while it lives.
// Also holds the store-review settings the rate dialog reads.

#include <map>
#include <string>

#include "core/tovani_singleton.h"
#include "platform/engine/core/handle.h"
#include "ui/base_dialog.h"

class DialogManager : public Tovani::Singleton<DialogManager> {
public:
    // Store-review settings (scene settings).
    bool enableInAppReview = false;
    std::string packageName;
    std::string appleAppId;

    // The dialog of that resource path: the kept one, or a new copy made from
    // the resource (inactive until shown); null, with an error, when the
    // resource is missing or holds no dialog.
    BaseDialog* Setup(const std::string& path);

    BaseDialog* RateGameDialog();
    BaseDialog* SettingsDialog();
    BaseDialog* ConsentDialog();

    void OpenRateGame();
    void OpenSettingsGame();
    void OpenConsentFlow();

    std::string typeName() const override { return "DialogManager"; }

private:
    std::map<std::string, engine::Ref<BaseDialog>> dialogs_;
};
