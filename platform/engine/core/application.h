#pragma once
// Facts about the running application and the few requests the game makes of
// the platform. A backend installs its own implementation as the engine's
// Application service; until then a default serves that only records the
// requests and logs them, so headless runs and tests see what was asked.

#include <string>
#include <utility>
#include <vector>

namespace engine {

// Screen sleep timeouts: seconds of idleness before the screen dims, or one of these.
inline constexpr int kSleepTimeoutNeverSleep = -1;
inline constexpr int kSleepTimeoutSystemSetting = -2;

class Application {
public:
    struct Info {
        std::string version = "0.1.0";
        // The device language's English name, e.g. "English".
        std::string systemLanguage = "English";
    };

    Application() = default;
    explicit Application(Info info) : info_(std::move(info)) {}
    virtual ~Application() = default;

    virtual std::string version() const { return info_.version; }
    virtual std::string systemLanguage() const { return info_.systemLanguage; }

    // Asks the running engine to stop after this frame (Engine::requestQuit).
    virtual void quit();

    virtual int sleepTimeout() const { return sleepTimeout_; }
    virtual void setSleepTimeout(int timeout);

    // Opens a web page or store page outside the game. The default records and logs it.
    virtual void openUrl(const std::string& url);
    // Every url asked for so far, oldest first.
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

private:
    Info info_;
    int sleepTimeout_ = kSleepTimeoutSystemSetting;
    std::vector<std::string> openedUrls_;
};

// The current engine's Application service (engine.setService<Application>),
// else a built-in default shared by the whole process.
Application& application();

}  // namespace engine
