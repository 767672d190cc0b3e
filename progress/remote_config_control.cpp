/*
 * Keeps one configuration and one capping time in force, taking them first from the stored
 * preferences and later from the remote service. Waking publishes the instance and loads the
 * stored copy; InitializeCloudServices then registers that configuration as the default and starts
 * a fetch. A completed fetch comes back on the main thread through FetchComplete, and on success
 * RefrectProperties takes over the values and SaveData stores them for the next start.
 */
#include "progress/remote_config_control.h"

#include <limits>

#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"

engine::Ref<RemoteConfigControl> RemoteConfigControl::instance;

void RemoteConfigControl::awake() {
    instance = this;
    // The stored copy is in force from the start: the level manager builds
    // the play order from it (and reads the bonus switch stored with it) when
    // the main scene starts, before the game manager's start-up gets here.
    LoadData();
}

void RemoteConfigControl::onDestroy() {
    // Another component may have woken since and taken over `instance`, in which case it stays
    // published.
    if (instance.get() == this) instance = nullptr;
}

services::RemoteConfigService* RemoteConfigControl::service() const {
    return engine().service<services::RemoteConfigService>();
}

void RemoteConfigControl::InitializeCloudServices() {
    // The configuration in force becomes the registered default below, so the stored copy has to
    // be loaded before that.
    if (!storedLoaded_) LoadData();
    auto* remote = service();
    if (!remote) {
        engine::logError(
            "RemoteConfigControl: no remote configuration service; the stored copy stays in force");
        return;
    }
    // Just the JSON configuration gets a default here. The capping time gets none, and
    // RefrectProperties reads an empty answer for it as 0.
    remote->setDefaults({{remoteKey, configVersion.ToJson()}});
    engine::log("RemoteConfig configured and ready!");
    initialized = true;
    FetchDataAsync();
}

void RemoteConfigControl::LoadData() {
    // Reset first, so that absent or unreadable stored text ends in the defaults and not in
    // whatever the member held before.
    configVersion = ConfigLevel{};
    auto& prefs = engine::preferences();
    std::string text = prefs.getString(remoteKey);
    engine::log(text);
    if (!text.empty()) {
        std::string error;
        if (auto stored = ConfigLevel::FromJson(text, std::string("stored ") + remoteKey, error)) {
            configVersion = *stored;
        } else {
            engine::logError(error + "; the default configuration is used");
        }
    }
    interstitialCappingTime = prefs.getInt(ad_capping_time_key, 0);
    storedLoaded_ = true;
}

void RemoteConfigControl::SaveData() {
    auto& prefs = engine::preferences();
    prefs.setString(remoteKey, configVersion.ToJson());
    prefs.setInt(ad_capping_time_key, interstitialCappingTime);
}

void RemoteConfigControl::FetchDataAsync() {
    engine::log("Fetching data...");
    auto* remote = service();
    // Without a service no fetch starts, so OnFetchDone is not called on this path either.
    if (!remote) return;
    engine::Ref<RemoteConfigControl> self(this);
    remote->fetchAsync(0)->continueWithOnMainThread(engine().mainThread(),
                                                    [self](const services::FetchTask& task) {
                                                        if (auto* control = self.get())
                                                            control->FetchComplete(task);
                                                    });
}

// The task's state only picks a log line; the service's last fetch status decides what happens to
// the configuration. A failure keeps the values in force but still sets `fetched`, while a pending
// fetch changes neither.
void RemoteConfigControl::FetchComplete(const services::FetchTask& task) {
    if (task.isCanceled()) {
        engine::log("Fetch canceled.");
    } else if (task.isFaulted()) {
        engine::log("Fetch encountered an error.");
    } else if (task.isDone()) {
        engine::log("Fetch completed successfully!");
    }
    auto* remote = service();
    if (remote) {
        services::ConfigInfo info = remote->info();
        switch (info.lastFetchStatus) {
            case services::LastFetchStatus::Pending:
                engine::log("Latest Fetch call still pending.");
                break;
            case services::LastFetchStatus::Failure:
                if (info.lastFetchFailureReason == services::FetchFailureReason::Throttled) {
                    engine::log("Fetch throttled until " +
                                services::formatUtc(info.throttledEndTime));
                } else {
                    engine::log("Fetch failed for unknown reason");
                }
                fetched = true;
                break;
            case services::LastFetchStatus::Success:
                // The fetched values have to be activated before RefrectProperties reads them.
                remote->activate();
                engine::log("Remote data loaded and ready (last fetch time " +
                            services::formatUtc(info.fetchTime) + ").");
                RefrectProperties();
                break;
        }
    }
    // Calls a copy, so the handler may replace or clear OnFetchDone while it runs. This point is
    // reached after a failure too, not just a success.
    if (auto done = OnFetchDone) done();
}

// Empty and broken texts are treated differently: an empty one resets its setting, a broken one
// keeps the value in force. The two settings are judged separately, so one may change while the
// other is kept.
void RemoteConfigControl::RefrectProperties() {
    auto* remote = service();
    if (!remote) return;
    std::string text = remote->getValue(remoteKey).text();
    engine::log(text);
    if (text.empty()) {
        configVersion = ConfigLevel{};
    } else {
        std::string error;
        if (auto fetchedConfig =
                ConfigLevel::FromJson(text, std::string("remote ") + remoteKey, error)) {
            configVersion = *fetchedConfig;
        } else {
            // A broken remote text must not replace a good configuration.
            engine::logError(error + "; the configuration in force is kept");
        }
    }
    services::ConfigValue capping = remote->getValue(ad_capping_time_key);
    if (capping.text().empty()) {
        // The value is read as a long and must fit an int: 30 is taken, while 3000000000 is above
        // the int limit of 2147483647 and is refused.
        interstitialCappingTime = 0;
    } else if (auto n = capping.toLong(); n && *n >= std::numeric_limits<int>::min() &&
                                          *n <= std::numeric_limits<int>::max()) {
        interstitialCappingTime = static_cast<int>(*n);
    } else {
        engine::logError(std::string("remote ") + ad_capping_time_key + ": \"" + capping.text() +
                         "\" is not a whole number; the capping time in force is kept");
    }
    // Runs after both settings are decided, so a value that was kept is stored again along with
    // the new one.
    SaveData();
    fetched = true;
}
