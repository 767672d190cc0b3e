#pragma once
// Starts the outside services once the device is online. On the start-up
// scene (on an object that lives for the whole run): it keeps the screen
// awake, samples the network once a second of real time, and on the first
// online sample of the first 60 s starts, in this order, the tracking
// permission, the app-open ads, the ads facade and the analytics back end
// (each only when its switch is on). With no online sample by then, none of
// them starts during this run. Every sample also moves the no-internet
// overlay (shown offline, hidden online), for as long as the component lives.

#include <functional>
#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/reactive/reactive.h"

namespace Tovani {

class SdkAutoInitializer : public engine::Component {
public:
    // Seconds of real time between two samples, and samples the start waits for.
    static constexpr double kSampleSeconds = 1;
    static constexpr int kStartWaitSamples = 60;

    // Which services to start (scene settings).
    bool initAppTrackingTransparency = true;
    bool initAppOpenAd = true;
    bool initAdvertisement = true;
    bool initCloudServices = true;
    // Present for the build's settings; they start nothing.
    bool initNotification = false;
    bool initAnalytics = false;

    // Every change of reachability; the first sample counts as one. Completed
    // when the component goes.
    engine::Subject<bool> InternetSubject;
    // One reachability sample a second of real time; each subscription samples
    // on its own timer.
    engine::Observable<bool> internetObservable;

    // Starts the app-open ads; set by the app-open ads' module. Empty while
    // that module is not part of the build: the app-open step is then skipped.
    static inline std::function<void()> startAppOpenAds;

    SdkAutoInitializer();

    // The platform reports a network (services::NetworkReachability); false
    // when no such service is installed.
    bool InternetAvailable() const;
    // The services were started in this component's life.
    bool servicesStarted() const { return servicesStarted_; }

    std::string typeName() const override { return "SdkAutoInitializer"; }

protected:
    void start() override;
    void onDestroy() override;

private:
    void StartServices();
    engine::CompositeDisposable subscriptions_;
    bool servicesStarted_ = false;
};

}  // namespace Tovani
