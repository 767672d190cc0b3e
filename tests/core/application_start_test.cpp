/*
 * Runs the start-up hook and checks what it sets up: a MessageRouter in the ServiceFactory and one
 * binding to the engine's scene-unload event. Handlers added through GameUtils land in that
 * router, and unloading a scene clears them along with other registered services. The router
 * instance itself stays, so later code can subscribe again without another start-up call.
 */
#include "core/application_start.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/game_messages.h"
#include "core/game_utils.h"
#include "core_fixture.h"

using GameMessages::InternetMessage;

namespace {

using core_testing::CoreTest;

struct Notice {
    void OnInternet(const InternetMessage& m) { got.push_back(m.isConnected); }
    std::vector<bool> got;
};

class ApplicationStartTest : public CoreTest {
protected:
    ApplicationStartTest() { ApplicationStart::OnStartBeforeSceneLoad(); }
    Notice notice;
    Delegate<InternetMessage> callback{&notice, &Notice::OnInternet};
};

TEST_F(ApplicationStartTest, RegistersTheRouter) {
    GameUtils::AddHandler<InternetMessage>(callback);
    GameUtils::RaiseMessage(InternetMessage{true});
    EXPECT_EQ(notice.got, std::vector<bool>{true});
    EXPECT_TRUE(ServiceFactory::Instance().Resolve<MessageRouter>(true));
}

TEST_F(ApplicationStartTest, SceneUnloadEmptiesTheBusAndKeepsTheRouter) {
    engine::Scene& level = engine.createScene("Main", 1);
    GameUtils::AddHandler<InternetMessage>(callback);
    auto before = ServiceFactory::Instance().Resolve<MessageRouter>();
    // Notice plays the part of any other service here: the unload drops it, while the router must
    // remain the very same instance.
    ServiceFactory::Instance().RegisterSingleton<Notice>();

    engine.unloadScene(level);

    GameUtils::RaiseMessage(InternetMessage{false});  // nobody has subscribed again
    EXPECT_TRUE(notice.got.empty());
    EXPECT_EQ(ServiceFactory::Instance().Resolve<MessageRouter>().get(), before.get());
    EXPECT_FALSE(ServiceFactory::Instance().Resolve<Notice>());
    GameUtils::AddHandler<InternetMessage>(callback);
    GameUtils::RaiseMessage(InternetMessage{true});
    EXPECT_EQ(notice.got, std::vector<bool>{true});
}

TEST_F(ApplicationStartTest, CallingAgainInTheSameRunBindsOnce) {
    ApplicationStart::OnStartBeforeSceneLoad();
    engine::Scene& level = engine.createScene("Main", 1);
    // The fixture's constructor has already made the first call, so a second binding would make
    // this 2.
    EXPECT_EQ(engine.sceneUnloaded.size(), 1u);
    engine.unloadScene(level);
}

}  // namespace
