/*
 * Runs the retry button's connection check. A click leads to Check(), which sets `checking` and
 * starts the probe; the probe's answer comes back through finished(), which either removes the
 * panel or makes it ready for another tap.
 */
#include "ads/check_connection.h"

#include "ads/connection_probe.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

void CheckConnection::start() {
    if (engine::GameObject* indicator = load.get()) indicator->setActive(false);
    if (engine::Button* retry = button.get())
        clickSub_ = retry->onClick.subscribe([self = engine::Ref<CheckConnection>(this)] {
            if (CheckConnection* c = self.get()) c->Check();
        });
}

void CheckConnection::onDestroy() {
    if (engine::Button* retry = button.get()) retry->onClick.unsubscribe(clickSub_);
}

void CheckConnection::Check() {
    if (checking) return;
    if (engine::GameObject* indicator = load.get()) indicator->setActive(true);
    checking = true;
    // The answer arrives on a later frame, when the panel may already be gone, hence the Ref.
    probeConnection(engine(), [self = engine::Ref<CheckConnection>(this)](bool online) {
        if (CheckConnection* c = self.get()) c->finished(online);
    });
}

void CheckConnection::finished(bool ok) {
    if (ok) {
        engine().destroy(gameObject());
        return;
    }
    engine::log("CheckConnection: still no connection");
    if (engine::GameObject* indicator = load.get()) indicator->setActive(false);
    checking = false;
}
