/*
 * Turns a reachability reading taken once a second into three separate subscriptions made in
 * start(): one forwards changes to InternetSubject, one waits for the first online sample and
 * calls StartServices(), and one drives the overlay. All three sit in subscriptions_, so
 * onDestroy() ends them together.
 */
#include "ads/sdk_auto_initializer.h"

#include <memory>

#include "ads/advertisements.h"
#include "ads/app_tracking_transparency.h"
#include "ads/internet_not_available.h"
#include "analytics/cloud_services_manager.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/services/network_reachability.h"

namespace Tovani {

namespace {

// What the running engine's network service reports; offline without one.
bool networkReachable() {
    engine::Engine* e = engine::Engine::current();
    const auto* network = e ? e->service<services::NetworkReachability>() : nullptr;
    return network && network->reachable();
}

}  // namespace

// The samples read the engine, not this component: a subscriber of the
// stream may outlive it.
SdkAutoInitializer::SdkAutoInitializer()
    : internetObservable(engine::interval(kSampleSeconds, engine::TimeKind::Unscaled)
                             .select([](std::int64_t) { return networkReachable(); })) {}

bool SdkAutoInitializer::InternetAvailable() const {
    return networkReachable();
}

void SdkAutoInitializer::start() {
    engine::application().setSleepTimeout(engine::kSleepTimeoutNeverSleep);

    // The callback holds its own copy of the subject instead of this. Samples true, true, false,
    // false, true are passed on as true, false, true.
    engine::Subject<bool> subject = InternetSubject;
    subscriptions_.add(
        internetObservable.distinctUntilChanged().subscribe([subject](bool online) { subject.onNext(online); }));

    // The first online sample of the first kStartWaitSamples starts the
    // services; counted in samples, so the last one of the wait is in it.
    auto started = std::make_shared<bool>(false);
    engine::Ref<SdkAutoInitializer> self(this);
    // The order of the operators matters: take(kStartWaitSamples) counts offline samples too, and
    // only then are they filtered. Online first at sample 60 still starts the services; at sample
    // 61 the stream has already completed. Putting the filter first would make the wait endless.
    subscriptions_.add(internetObservable.take(kStartWaitSamples)
                           .where([](bool online) { return online; })
                           .take(1)
                           .subscribe(
                               [self, started](bool) {
                                   *started = true;
                                   if (SdkAutoInitializer* s = self.get()) s->StartServices();
                               },
                               {},
                               [started] {
                                   // Completion also follows a successful start, because take(1)
                                   // completes right after its sample; the shared flag tells that
                                   // case from a wait that ran out.
                                   if (*started) return;
                                   engine::logError(
                                       "SdkAutoInitializer: timed out: no network within " +
                                       std::to_string(kStartWaitSamples) +
                                       " s; ads, app-open ads and analytics stay off for this run");
                               }));

    // Takes every sample, not just changes, so an overlay singleton that appears late is brought
    // into line by the next one. Repeats cost nothing, as the overlay ignores a call that matches
    // its state.
    subscriptions_.add(internetObservable.subscribe([](bool online) {
        InternetNotAvailable* overlay = InternetNotAvailable::Instance();
        if (!overlay) return;
        if (online)
            overlay->HideLoading();
        else
            overlay->ShowLoading();
    }));
}

void SdkAutoInitializer::onDestroy() {
    // The wait and the sampling end with the component.
    subscriptions_.dispose();
    // Comes after the dispose, so no sample is forwarded to a subject that has already completed.
    InternetSubject.onCompleted();
}

void SdkAutoInitializer::StartServices() {
    if (servicesStarted_) return;
    // Set before any service is started, so a nested or later call returns at once. A service
    // whose Instance() is null is passed over and not tried again by this component.
    servicesStarted_ = true;
    engine::log("SdkAutoInitializer: the network is reachable; starting the services");
    if (initAppTrackingTransparency)
        if (auto* att = ATT::AppTrackingTransparency::Instance()) att->Initialize();
    if (initAppOpenAd) {
        if (startAppOpenAds)
            startAppOpenAds();
        else
            engine::log("SdkAutoInitializer: no app-open ads in this build");
    }
    if (initAdvertisement)
        if (auto* ads = Ads::Advertisements::Instance()) ads->Initialize();
    if (initCloudServices)
        if (auto* cloud = CloudServicesManager::Instance()) cloud->Initialize();
}

}  // namespace Tovani
