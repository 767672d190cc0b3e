// The connection-check panel: its retry asks the probe page once at a time,
// an error leaves it up for another try, an answer closes it.

#include "ads/check_connection.h"

#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "platform/services/network_reachability.h"
#include "platform/services/service_settings.h"
#include "platform/services/web_request.h"

namespace {

// Holds every request until the test answers it.
class HeldRequests : public services::WebRequests {
public:
    // Keeps a request together with its completion, so a test can leave it unanswered for as long
    // as it likes. The index used by answer() is the order of arrival.
    struct Held {
        std::shared_ptr<services::WebRequest> request;
        services::WebCompletion done;
    };
    std::vector<Held> held;

    // The completion is stored and not called, which is what keeps a check running. The caller and
    // the list share one request object, so finishing it later is seen by both.
    std::shared_ptr<services::WebRequest> get(const std::string& url, services::WebCompletion done) override {
        auto request = std::make_shared<services::WebRequest>(url);
        held.push_back({request, std::move(done)});
        return request;
    }
    // A post joins the same list as a get and its body is dropped.
    std::shared_ptr<services::WebRequest> post(const std::string& url, services::WebPost,
                                               services::WebCompletion done) override {
        return get(url, std::move(done));
    }
    void answer(std::size_t i, bool ok) {
        // The request is finished before its completion runs, because the completion is handed
        // that request and reads the result from it. A failure is status 0 with an error text.
        held[i].request->finish(ok ? 200 : 0, ok ? "hi" : "", ok ? "" : "no route to host");
        if (held[i].done) held[i].done(*held[i].request);
    }
};

// The constructor puts the settings and the held requests into the engine before it creates the
// panel, wires up the button and the indicator, and runs one frame so that the components start.
// Every test therefore begins with an idle panel.
class CheckConnectionTest : public ads_testing::AdsTest {
protected:
    CheckConnectionTest() {
        auto settings = std::make_shared<services::ServiceSettings>();
        settings->connectivityCheckUrl = "http://probe.test/";
        engine.setService<services::ServiceSettings>(settings);
        engine.setService<services::WebRequests>(web);
        engine::GameObject& root = engine.createObject("Check Connect");
        panel = root.addComponent<CheckConnection>();
        retry = engine.createChild(root, "Retry").addComponent<engine::Button>();
        panel->button.reset(retry);
        loading = &engine.createChild(root, "Checking");
        panel->load.reset(loading);
        engine.tick();  // starts: the indicator hides
    }

    std::shared_ptr<HeldRequests> web = std::make_shared<HeldRequests>();
    CheckConnection* panel = nullptr;
    engine::Button* retry = nullptr;
    engine::GameObject* loading = nullptr;
};

// No answer is given between the taps, so the first check is still open when the second tap
// arrives; the panel must stay in its checking state with one request held.
TEST_F(CheckConnectionTest, ATapWhileACheckRunsStartsNoSecondOne) {
    EXPECT_FALSE(loading->activeSelf());
    retry->click();
    retry->click();
    ASSERT_EQ(web->held.size(), 1u);
    EXPECT_EQ(web->held[0].request->url(), "http://probe.test/");
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_TRUE(panel->checking);
}

TEST_F(CheckConnectionTest, AnErrorLeavesThePanelForAnotherTryAndAnAnswerClosesIt) {
    // The panel object is destroyed at the end, so the test watches it through a Ref, which turns
    // false when its object is gone; the raw panel, retry and loading pointers must not be used
    // after that.
    engine::Ref<engine::GameObject> root(&panel->gameObject());
    retry->click();
    web->answer(0, false);
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_FALSE(panel->checking);
    retry->click();
    ASSERT_EQ(web->held.size(), 2u);
    web->answer(1, true);
    // The object goes by the next frame, so the Ref is read after a tick.
    engine.tick();
    EXPECT_FALSE(root);
}

struct NoPageCase {
    const char* name;
    int network;  // what the operating system reports: -1 nothing, 0 offline, 1 online
    bool closes;
};

class CheckWithoutPageTest : public CheckConnectionTest, public testing::WithParamInterface<NoPageCase> {};

TEST_P(CheckWithoutPageTest, WithoutAProbePageTheSystemsNetworkStateDecides) {
    // Replaces the constructor's settings and with them the probe address, so a tap has no page to
    // ask.
    engine.setService<services::ServiceSettings>(std::make_shared<services::ServiceSettings>());
    // For -1 no reachability service is registered at all, which is a different case from a
    // service that reports offline.
    if (GetParam().network >= 0)
        engine.setService<services::NetworkReachability>(
            std::make_shared<services::FixedReachability>(GetParam().network == 1));
    engine::Ref<engine::GameObject> root(&panel->gameObject());
    retry->click();
    // The answer comes on the next frame, so the indicator is seen.
    EXPECT_TRUE(loading->activeSelf());
    engine.tick();
    // The decision must come without any web request.
    EXPECT_TRUE(web->held.empty());
    EXPECT_EQ(!root, GetParam().closes);
    if (!GetParam().closes) {
        EXPECT_FALSE(loading->activeSelf());
        EXPECT_FALSE(panel->checking);
    }
}

// With no network state to ask, the panel closes just as it does online; only a reported offline
// state keeps it up and ready for another tap.
INSTANTIATE_TEST_SUITE_P(States, CheckWithoutPageTest,
                         testing::Values(NoPageCase{"Offline", 0, false}, NoPageCase{"Online", 1, true},
                                         NoPageCase{"NoNetworkState", -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
