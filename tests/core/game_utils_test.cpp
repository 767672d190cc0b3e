/*
 * Follows messages from GameUtils::RaiseMessage through the router to streams made by
 * AsObservable. The router's handlerCount shows when a stream is really attached: subscribing adds
 * a handler and disposing takes it away. The later tests dispose at awkward moments, during
 * delivery and after a scene unload has already emptied the router.
 */
#include "core/game_utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/application_start.h"
#include "core/game_messages.h"
#include "core_fixture.h"

using GameMessages::AppOpenAdMessage;
using GameMessages::AppOpenAdState;
using GameMessages::CloudServicesAction;
using GameMessages::CloudServicesMessage;
using testing::ElementsAre;

namespace {

using core_testing::CoreTest;

class GameUtilsTest : public CoreTest {
protected:
    // Registers the router that GameUtils and router() below depend on, so it has to run before
    // each test body.
    GameUtilsTest() { ApplicationStart::OnStartBeforeSceneLoad(); }
    MessageRouter& router() { return *ServiceFactory::Instance().Resolve<MessageRouter>(); }
};

TEST_F(GameUtilsTest, MessageValuesAreTheDesignedOnes) {
    // The numbers are fixed here so that reordering the enumerators, or inserting one between
    // them, makes the test fail.
    EXPECT_EQ(static_cast<int>(AppOpenAdState::NONE), 0);
    EXPECT_EQ(static_cast<int>(AppOpenAdState::OPENING), 1);
    EXPECT_EQ(static_cast<int>(AppOpenAdState::CLOSED), 2);
    EXPECT_EQ(static_cast<int>(AppOpenAdState::TIME_OUT), 3);
    EXPECT_EQ(static_cast<int>(CloudServicesAction::None), 0);
    EXPECT_EQ(static_cast<int>(CloudServicesAction::Initialized), 1);
    EXPECT_EQ(static_cast<int>(CloudServicesAction::UpdateRemoteConfig), 2);
}

TEST_F(GameUtilsTest, StreamSubscribesOnSubscribeAndUnsubscribesOnDispose) {
    std::vector<AppOpenAdState> seen;
    auto stream = GameUtils::AsObservable<AppOpenAdMessage>();
    // Making the stream attaches nothing; each subscribe then adds a handler of its own.
    EXPECT_EQ(router().handlerCount<AppOpenAdMessage>(), 0u);
    engine::Disposable a =
        stream.subscribe([&](const AppOpenAdMessage& m) { seen.push_back(m.AppOpenAdState); });
    // Records NONE whatever the message says, which tells its entries from those of the first
    // subscriber.
    engine::Disposable b =
        stream.subscribe([&](const AppOpenAdMessage&) { seen.push_back(AppOpenAdState::NONE); });
    EXPECT_EQ(router().handlerCount<AppOpenAdMessage>(), 2u);
    GameUtils::RaiseMessage(AppOpenAdMessage{AppOpenAdState::CLOSED});
    b.dispose();
    EXPECT_EQ(router().handlerCount<AppOpenAdMessage>(), 1u);
    GameUtils::RaiseMessage(AppOpenAdMessage{AppOpenAdState::TIME_OUT});
    // Another message type, which must not show up in seen.
    GameUtils::RaiseMessage(CloudServicesMessage{CloudServicesAction::Initialized});
    EXPECT_THAT(
        seen, ElementsAre(AppOpenAdState::CLOSED, AppOpenAdState::NONE, AppOpenAdState::TIME_OUT));
    a.dispose();
    EXPECT_EQ(router().handlerCount<AppOpenAdMessage>(), 0u);
}

// take(1) ends the subscription while its first message is still being delivered, so the router
// must cope with losing a handler in the middle of sending. The second message then finds nobody,
// and calls stays at 1.
TEST_F(GameUtilsTest, StreamDisposedDuringItsOwnMessageHearsNoMore) {
    int calls = 0;
    auto d = std::make_shared<engine::Disposable>();
    *d = GameUtils::AsObservable<AppOpenAdMessage>().take(1).subscribe(
        [&](const AppOpenAdMessage&) { ++calls; });
    GameUtils::RaiseMessage(AppOpenAdMessage{AppOpenAdState::CLOSED});
    GameUtils::RaiseMessage(AppOpenAdMessage{AppOpenAdState::CLOSED});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(d->isDisposed());
    EXPECT_EQ(router().handlerCount<AppOpenAdMessage>(), 0u);
}

TEST_F(GameUtilsTest, StreamOutlivedBySceneUnloadDisposesQuietly) {
    int calls = 0;
    engine::Disposable d = GameUtils::AsObservable<AppOpenAdMessage>().subscribe(
        [&](const AppOpenAdMessage&) { ++calls; });
    // The unload empties the router, leaving d with a subscription the router no longer knows.
    engine.unloadScene(engine.createScene("Main", 1));
    GameUtils::RaiseMessage(AppOpenAdMessage{AppOpenAdState::CLOSED});
    // Its address serves as the identity of the new handler, whose survival shows that the late
    // dispose removes nothing but its own.
    int key = 0;
    GameUtils::AddHandler<AppOpenAdMessage>(
        Delegate<AppOpenAdMessage>::keyed(&key, [](const AppOpenAdMessage&) {}));
    d.dispose();  // its handler is long gone; the new one stays
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(router().handlerCount<AppOpenAdMessage>(), 1u);
}

}  // namespace
