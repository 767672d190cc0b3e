/*
 * Keeps the notice on the scene's back stack for as long as it is enabled, and traces both ends of
 * that span.
 */
#include "levelflow/no_level_notice.h"

#include "core/base_scene.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/trace.h"

void NoLevelNotice::DoOff() {
    engine::log("No level to play: the back key leaves the game");
    engine::application().quit();
}

void NoLevelNotice::onEnable() {
    BaseScene::AddNewBackObj(this);
    engine::traceEvent("popup", {{"name", "NoLevelNotice"}, {"action", "show"}});
}

void NoLevelNotice::onDisable() {
    // Remove is given no object, so the notice first checks that it is the last entry.
    if (!BaseScene::backObjs.empty() && BaseScene::backObjs.back().get() == this)
        BaseScene::Remove();
    engine::traceEvent("popup", {{"name", "NoLevelNotice"}, {"action", "hide"}});
}
