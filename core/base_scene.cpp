/*
 * Keeps the static panel stack that BackObj joins and leaves, and polls Escape each frame to act
 * on it. Both removal paths report an emptied stack through actionStackEmty, whereas clearing on
 * disable or dropping destroyed panels does not.
 */
#include "core/base_scene.h"

#include "platform/engine/core/application.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/core/scene.h"

void BaseScene::AddNewBackObj(BackObj* obj) {
    if (obj) backObjs.emplace_back(obj);
}

void BaseScene::Remove() {
    if (backObjs.empty()) return;
    backObjs.pop_back();
    if (backObjs.empty() && actionStackEmty) actionStackEmty();
}

void BaseScene::Remove(BackObj* obj) {
    // Searches from the newest end, so if a panel is listed twice its latest entry goes first.
    for (auto it = backObjs.rbegin(); it != backObjs.rend(); ++it) {
        if (it->get() != obj) continue;
        // A reverse iterator's base() is one place past its element, so stepping on first yields
        // the forward iterator to the element itself.
        backObjs.erase(std::next(it).base());
        if (backObjs.empty() && actionStackEmty) actionStackEmty();
        return;
    }
}

void BaseScene::ProcessBackBtn() {
    // A panel destroyed without closing is gone from the screen: the key acts
    // on the newest one still open.
    while (!backObjs.empty() && !backObjs.back()) backObjs.pop_back();
    if (backObjs.empty()) {
        OnBaseBack();
        return;
    }
    BackObj* top = backObjs.back().get();
    // A top panel that disallows back still uses up the key; nothing below it closes.
    if (top->allowBack) top->DoOff();
}

std::string BaseScene::PrevScene() const {
    const engine::Scene* active = engine().activeScene();
    const std::string name = active ? active->name() : std::string();
    return engine::preferences().getString(keyScene + name, "");
}

void BaseScene::LoadPrevScene() {
    if (PrevScene().empty()) engine::application().quit();
}

void BaseScene::onEnable() {
    LogStart();
}

void BaseScene::start() {
    LogStart();
}

void BaseScene::update() {
    if (isLockEscape) return;
    const auto* input = engine().service<engine::Input>();
    if (input && input->keyWentUp(engine::Key::Escape)) ProcessBackBtn();
}

void BaseScene::onDisable() {
    backObjs.clear();
}

void BaseScene::onDestroy() {
    backObjs.clear();
    // The callback is static too, so it would otherwise outlive this scene and whatever it
    // captured.
    actionStackEmty = nullptr;
}

void BaseScene::LogStart() const {
    engine::log("Start Scene : <color=yellow>" + gameObject().name() + "</color>");
}
