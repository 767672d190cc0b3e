/*
 * Runs the win popup from the text reveal to leaving the level. Init starts the reveal, Show arms
 * the Next button, and BtnNext disarms it before moving on.
 */
#include "ui/win_popup.h"

#include "ads/advertisements.h"
#include "levelflow/game_manager.h"
#include "platform/engine/animation/skeleton_graphic.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

UIPopup* WinPopup::Init(const std::vector<std::any>& param) {
    auto& tweens = engine::Tweens::of(engine());
    // An earlier reveal still running would write into the same text as the new one.
    tweens.kill(reveal_);
    engine::Text* text = titleWin.get();
    // Without a text object the popup is still returned, so it shows without the reveal.
    if (!text) return this;
    text->setText("");
    engine::Ref<engine::Text> held(text);
    reveal_ = tweens
                  .revealText(*text, popupParamText(param, 0),
                              [held](const std::string& shown) {
                                  if (engine::Text* t = held.get()) t->setText(shown);
                              },
                              kRevealSeconds)
                  .unscaled()
                  .id();
    return this;
}

void WinPopup::Show() {
    canPress = true;
    UIPopup::Show();
}

void WinPopup::Hide() {
    // Goes before the base hide, so the skeleton is not part of the hide animation.
    CLearEffect();
    UIPopup::Hide();
}

void WinPopup::CLearEffect() {
    if (engine::SkeletonGraphic* effect = winAnimation.skeletonAnimation.get())
        if (effect->gameObject().isAlive()) engine().destroy(effect->gameObject());
}

void WinPopup::BtnNext() {
    if (!canPress) return;
    // Cleared before any other step, so a second press during the hide animation does not advance
    // another level.
    canPress = false;
    Hide();
    if (PlaySound* sound = playSound.get()) sound->Play();
    if (GameManager* game = GameManager::Instance()) game->NextLevel();
    if (auto* assets = engine().service<engine::Assets>()) assets->releaseUnusedAssets();
    if (auto* ads = Tovani::Ads::Advertisements::Instance())
        ads->ShowInterstitial([] { engine::log("Show Success"); }, "Show_Success", true);
}
