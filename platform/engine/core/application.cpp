/*
 * Default handling of what the game asks of the platform: quitting goes to the current engine, if
 * there is one, while sleep timeouts and urls are recorded.
 */
#include "platform/engine/core/application.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace engine {

void Application::quit() {
    if (Engine* e = Engine::current()) e->requestQuit();
}

void Application::setSleepTimeout(int timeout) {
    sleepTimeout_ = timeout;
}

void Application::openUrl(const std::string& url) {
    openedUrls_.push_back(url);
    log("Open URL: " + url);
}

Application& application() {
    if (Engine* e = Engine::current()) {
        if (auto* app = e->service<Application>()) return *app;
    }
    // Built on first use and kept until exit, so its records outlive an engine.
    static Application fallback;
    return fallback;
}

}  // namespace engine
