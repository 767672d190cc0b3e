#include "ads/check_connection.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/services/service_settings.h"
#include "platform/services/web_request.h"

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
    const auto* settings = engine().service<services::ServiceSettings>();
    const std::string url = settings ? settings->connectivityCheckUrl : "";
    auto* web = engine().service<services::WebRequests>();
    if (!web || url.empty()) {
        // No client or no page to ask: the check cannot succeed. Answer on the
        // next frame, as a request would, so the indicator is seen.
        engine().callDeferred([self = engine::Ref<CheckConnection>(this)] {
            if (CheckConnection* c = self.get()) c->finished(false);
        });
        return;
    }
    web->get(url, [self = engine::Ref<CheckConnection>(this)](const services::WebRequest& request) {
        if (CheckConnection* c = self.get()) c->finished(request.succeeded());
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
