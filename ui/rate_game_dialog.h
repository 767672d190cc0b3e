#pragma once
// The rate question as a stacked dialog ("UI/RateGameDialog", opened by
// DialogManager::OpenRateGame()). Each showing starts with all stars yellow
// and the store allowed; a tap on a star lights the stars up to it, and only
// the top two ratings let Rate go to the store. Once the player has been sent
// to the store ("CAN_SHOW_RATE" = 1, flushed at once) it never shows again.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/reactive/reactive.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/ui/ui_button.h"
#include "ui/base_dialog.h"

class RateGameDialog : public BaseDialog {
public:
    // Stored int: 0 or absent, the dialog may ask; 1, never again.
    static constexpr const char* CAN_SHOW_RATE = "CAN_SHOW_RATE";
    // The store's app-details link, followed by a package name.
    static constexpr const char* kAppDetailsLink = "https://play.google.com/store/apps/details?id=";

    // The star buttons, lowest rating first; each shows its sprite in the
    // Image on its own object.
    std::vector<engine::Ref<engine::Button>> starButton;
    std::shared_ptr<engine::Sprite> yellowStar;
    std::shared_ptr<engine::Sprite> grayStar;
    // The rating chosen is high enough for the store.
    bool canRateStore = true;

    // The dialog kept by DialogManager, made from its resource on first use;
    // null (logged) when it cannot be made.
    static RateGameDialog* Setup();
    // Read: the stored "CAN_SHOW_RATE" is 0. Write: 0 for true, 1 for false, then flush.
    static bool CanShowRate();
    static void SetCanShowRate(bool value);

    // Shows the dialog only while CanShowRate(); else logs "=== CanShowRate: false ===".
    void Show() override;
    // All stars yellow and the store allowed, on every enable.
    void OnStart() override;
    void UpdateView(int starIndex);
    void OnCheckStarNumber(int starIndex);
    void OnClickRate();
    void OnClickMaybeLater();

    // The store page Rate opens: the app-details link for DialogManager's
    // packageName when it names a package, else the "storeLink" setting.
    static std::string StoreLink();

    std::string typeName() const override { return "RateGameDialog"; }

protected:
    void start() override;
    void onDestroy() override;

private:
    engine::CompositeDisposable starSubscriptions_;
};
