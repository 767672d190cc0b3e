/*
 * Fetches remote values on the service's task thread and reports the outcome on the main thread.
 * FetchData stores the success callback and starts the fetch; its continuation enters
 * FetchComplete, which reads the status and posts the log lines and callback to the main-thread
 * queue. A mutex in a shared guard covers both the stored callback and the pointer back to the
 * manager. SetupDefaultConfigs is a separate call that FetchData does not make.
 */
#include "progress/remote_config_manager.h"

#include <vector>

#include "platform/engine/core/log.h"
#include "progress/remote_config_keys.h"

RemoteConfigManager::RemoteConfigManager(services::RemoteConfigService& service,
                                         engine::MainThreadQueue& mainThread,
                                         std::string defaultAppOpenAdUnit)
    : guard_(std::make_shared<Guard>()),
      service_(service),
      mainThread_(mainThread),
      defaultAppOpenAdUnit_(std::move(defaultAppOpenAdUnit)) {
    guard_->self = this;
}

RemoteConfigManager::~RemoteConfigManager() {
    // Waits for a completion running on the task thread right now.
    std::lock_guard lock(guard_->mutex);
    // Continuations hold their own share of the guard, so one that arrives later can still lock
    // it, finds null here and does nothing.
    guard_->self = nullptr;
}

void RemoteConfigManager::SetupDefaultConfigs() {
    // Values are given as texts, numbers and the comma-separated level list included. The three
    // tier keys start from the same ad unit.
    service_.setDefaults({
        {Keys::ConfigAdCappingTime, "0"},
        {Keys::ConfigIntersStartLevel, "2"},
        {Keys::ConfigPopupRateUsLevel, "5,10,20,30,50,75,100,150,200,250,300,350,400"},
        {Keys::ConfigAoaIdTier1And, defaultAppOpenAdUnit_},
        {Keys::ConfigAoaIdTier2And, defaultAppOpenAdUnit_},
        {Keys::ConfigAoaIdTier3And, defaultAppOpenAdUnit_},
        {Keys::ConfigPositionShowInter, "0"},
    });
    service_.setFetchSettings(service_.fetchSettings());
}

void RemoteConfigManager::FetchData(std::function<void()> callback) {
    {
        // Stored before the fetch starts, so its completion finds the callback. The lock ends with
        // this block because the continuation takes the same non-recursive mutex. A second call
        // before the first fetch ends replaces the callback for both.
        std::lock_guard lock(guard_->mutex);
        mFetchSuccessCallback = std::move(callback);
    }
    service_.fetchAsync(0)->continueWith([guard = guard_](const services::FetchTask& task) {
        std::lock_guard lock(guard->mutex);
        if (guard->self) guard->self->FetchComplete(task);
    });
}

services::ConfigValue RemoteConfigManager::GetValues(const std::string& key) const {
    return service_.getValue(key);
}

// The continuation calls this with the guard's mutex held, so it must not lock it again. The
// task's state only picks the first log line; success is judged by the service's last fetch
// status.
void RemoteConfigManager::FetchComplete(const services::FetchTask& task) {
    std::vector<std::string> lines;
    if (task.isCanceled()) {
        lines.push_back("Fetch canceled.");
    } else if (task.isFaulted()) {
        lines.push_back("Fetch encountered an error.");
    } else if (task.isDone()) {
        lines.push_back("Fetch completed successfully!");
    }
    services::ConfigInfo info = service_.info();
    bool success = false;
    switch (info.lastFetchStatus) {
        case services::LastFetchStatus::Pending:
            lines.push_back("Latest Fetch call still pending.");
            break;
        case services::LastFetchStatus::Failure:
            lines.push_back(info.lastFetchFailureReason == services::FetchFailureReason::Throttled
                                ? "Fetch throttled until " +
                                      services::formatUtc(info.throttledEndTime)
                                : "Fetch failed for unknown reason");
            break;
        case services::LastFetchStatus::Success:
            service_.fetchAndActivateAsync();
            lines.push_back("Remote data loaded and ready (last fetch time " +
                            services::formatUtc(info.fetchTime) + ").");
            success = true;
            break;
    }
    // Copied now: a later FetchData may replace it before the main thread runs.
    std::function<void()> callback = success ? mFetchSuccessCallback : nullptr;
    // Posted after a failure too, with an empty callback, so the log lines still appear. The
    // callback runs outside this function's lock scope and may therefore call FetchData again.
    mainThread_.post([lines = std::move(lines), callback = std::move(callback)] {
        for (const auto& line : lines) engine::log(line);
        if (callback) callback();
    });
}
