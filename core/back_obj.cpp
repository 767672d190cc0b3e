/*
 * Runs a panel's life from the engine's callbacks: enabling it joins the stack and hooks the close
 * button, and disabling it undoes both. DoOff() only begins a hide; its routine deactivates the
 * object later, which leads to onDisable(), while DoOffNotDelay() goes there directly. The clip
 * table must be filled in awake(), before the first show looks up its name.
 */
#include "core/back_obj.h"

#include <algorithm>

#include "core/base_scene.h"
#include "platform/engine/animation/tween_animation.h"

void BackObj::awake() {
    if (!popUpShow.empty()) {
        clips_[SHOW_STRING] = popUpShow;
        nameClips.push_back(SHOW_STRING);
    }
    if (!popUpHide.empty()) {
        clips_[HIDE_STRING] = popUpHide;
        nameClips.push_back(HIDE_STRING);
    }
}

void BackObj::onEnable() {
    PlayAnim(SHOW_STRING);
    BaseScene::AddNewBackObj(this);
    if (engine::Button* button = closeBtn.get()) {
        button->setInteractable(true);
        if (!closeSubscribed_) {
            // Captures a Ref instead of this, so a click after the panel is destroyed does
            // nothing.
            closeSub_ = button->onClick.subscribe([self = engine::Ref<BackObj>(this)] {
                if (BackObj* panel = self.get()) panel->DoOff();
            });
            closeSubscribed_ = true;
        }
    }
    // Moved out and cleared before the call, so the callback can set a new one for the next show
    // without losing it.
    if (auto once = std::move(delegateOnThisPopUpShow)) {
        delegateOnThisPopUpShow = nullptr;
        once();
    }
}

void BackObj::onDisable() {
    if (engine::Button* button = closeBtn.get(); button && closeSubscribed_)
        button->onClick.unsubscribe(closeSub_);
    closeSubscribed_ = false;
    // However the panel went, it is no longer open.
    BaseScene::Remove(this);
    if (auto once = std::move(delegateOnThisPopUpHide)) {
        delegateOnThisPopUpHide = nullptr;
        once();
    }
}

void BackObj::DoOff() {
    if (!gameObject().activeInHierarchy()) return;
    if (engine::Button* button = closeBtn.get()) button->setInteractable(false);
    // Off the stack as the hide begins, so the back key already acts on the panel below; the later
    // removal in onDisable() then finds nothing.
    BaseScene::Remove(this);
    PlayAnim(HIDE_STRING);
    if (actionDoOff) actionDoOff();
    startRoutine(HideAfter(timeAnimClose));
}

engine::Routine BackObj::HideAfter(float seconds) {
    co_await engine::WaitRealtime{seconds};
    gameObject().setActive(false);
}

void BackObj::DoOffNotDelay() {
    BaseScene::Remove(this);
    gameObject().setActive(false);
}

void BackObj::ShowStack() {
    gameObject().setActive(true);
}

void BackObj::PlayAnim(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return;
    engine::TweenAnimation::restartById(gameObject(), it->second);
}

float BackObj::getHideLenght() const {
    if (popUpHide.empty()) return 0;
    float longest = 0;
    for (auto* clip : gameObject().getComponentsInChildren<engine::TweenAnimation>(true)) {
        if (clip->id != popUpHide) continue;
        const float plays = static_cast<float>(std::max(clip->loops, 1));
        // Several animations may share the id, so the longest counts: delay 0.1, duration 0.2 and
        // 2 loops give 0.5 s. Endless loops (-1) count as one play.
        longest = std::max(longest, clip->delay + clip->duration * plays);
    }
    return longest;
}
