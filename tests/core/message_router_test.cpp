/*
 * Exercises a message router that keeps its handlers by message type: who receives a raise, in
 * which order, and what happens when a callback subscribes, unsubscribes, resets or throws while a
 * raise is running. The recorders share one log, so the order of calls across subscribers reads as
 * one list of strings. A test puts router calls into a recorder's onPing hook to run them from
 * inside a delivery. The last two tests need an engine, one to destroy a subscriber and one to
 * step a routine.
 */
#include "core/message_router.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/game_messages.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

using GameMessages::InternetMessage;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

struct Ping {
    int n = 0;
};
// Converts to Ping but has no virtual functions, so a raise of it can only go by its static type.
struct SubPing : Ping {};

struct Other {};

// A subscriber that notes every call as "<name>:<n>".
struct Recorder {
    Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void OnPing(const Ping& p) {
        // The entry is written before the hook runs, so a hook that throws still leaves its trace
        // in the log.
        log.push_back(name + ":" + std::to_string(p.n));
        if (onPing) onPing(p);
    }
    void OnOther(const Other&) { log.push_back(name + ":other"); }
    std::vector<std::string>& log;
    std::string name;
    std::function<void(const Ping&)> onPing;
};

class MessageRouterTest : public testing::Test {
protected:
    MessageRouter router;
    // Declared before the recorders, which keep a reference to it, so it outlives them.
    std::vector<std::string> log;
    Recorder a{log, "a"}, b{log, "b"}, c{log, "c"};
    // These hold the recorders' addresses. Being members, the same delegates can be passed to
    // AddHandler and later to RemoveHandler.
    Delegate<Ping> da{&a, &Recorder::OnPing}, db{&b, &Recorder::OnPing}, dc{&c, &Recorder::OnPing};
};

TEST_F(MessageRouterTest, SubscribingTwiceDeliversOnce) {
    router.AddHandler<Ping>(da);
    // A delegate built separately from the same object and method counts as the same subscriber.
    router.AddHandler<Ping>(Delegate<Ping>(&a, &Recorder::OnPing));
    router.RaiseMessage(Ping{1});
    EXPECT_THAT(log, ElementsAre("a:1"));
    EXPECT_EQ(router.handlerCount<Ping>(), 1u);
}

TEST_F(MessageRouterTest, DeliversInSubscriptionOrderToTheExactTypeOnly) {
    // b goes in before a, so the expected order cannot come from names or from declaration order.
    router.AddHandler<Ping>(db);
    router.AddHandler<Ping>(da);
    router.AddHandler<Other>(Delegate<Other>(&c, &Recorder::OnOther));
    router.RaiseMessage(Ping{1});
    router.RaiseMessage(SubPing{});              // a subclass is another type: nobody listens to it
    router.RaiseMessage(InternetMessage{true});  // nobody subscribed: nothing happens
    EXPECT_THAT(log, ElementsAre("b:1", "a:1"));
}

TEST_F(MessageRouterTest, PolymorphicMessagesGoByRuntimeType) {
    struct Shape {
        virtual ~Shape() = default;
    };
    struct Circle : Shape {
        int r = 3;
    };
    std::vector<std::string> got;
    int key = 0;
    // A lambda has no object and method to compare, so the address of key identifies it. Both
    // handlers can share the key because they are kept under different types.
    router.AddHandler<Circle>(Delegate<Circle>::keyed(
        &key, [&](const Circle& c) { got.push_back("circle " + std::to_string(c.r)); }));
    router.AddHandler<Shape>(
        Delegate<Shape>::keyed(&key, [&](const Shape&) { got.push_back("shape"); }));
    Circle circle;
    const Shape& shape = circle;
    // The static type is Shape but the object is a Circle, so only the Circle handler runs and
    // reads r = 3.
    router.RaiseMessage(shape);
    EXPECT_THAT(got, ElementsAre("circle 3"));
}

TEST_F(MessageRouterTest, UnsubscribingDuringARaiseTakesEffectAfterIt) {
    router.AddHandler<Ping>(da);
    router.AddHandler<Ping>(db);
    router.AddHandler<Ping>(dc);
    a.onPing = [&](const Ping&) {
        // Removals made during a raise are queued: the count reaches 2, yet b and c still get
        // message 1. The queue is applied when the raise ends, which leaves c alone for message 2.
        router.RemoveHandler<Ping>(db);  // later in the list
        router.RemoveHandler<Ping>(da);  // itself
        EXPECT_TRUE(router.isRaisingMessage());
        EXPECT_EQ(router.pendingRemovalCount(), 2u);
    };
    router.RaiseMessage(Ping{1});
    EXPECT_FALSE(router.isRaisingMessage());
    EXPECT_EQ(router.pendingRemovalCount(), 0u);
    router.RaiseMessage(Ping{2});
    EXPECT_THAT(log, ElementsAre("a:1", "b:1", "c:1", "c:2"));
}

TEST_F(MessageRouterTest, SubscribingDuringARaiseStartsWithTheNextOne) {
    router.AddHandler<Ping>(da);
    // The hook also runs on the second raise, when b is already subscribed; the repeated add gives
    // no second delivery.
    a.onPing = [&](const Ping&) { router.AddHandler<Ping>(db); };
    router.RaiseMessage(Ping{1});
    router.RaiseMessage(Ping{2});
    EXPECT_THAT(log, ElementsAre("a:1", "a:2", "b:2"));
}

TEST_F(MessageRouterTest, ThrowingCallbackStopsTheRestAndLeavesTheRouterClean) {
    router.AddHandler<Ping>(da);
    router.AddHandler<Ping>(db);
    router.AddHandler<Ping>(dc);
    // Queued before b throws, this removal must still be applied as the exception leaves the
    // raise, so 3 handlers become 2.
    a.onPing = [&](const Ping&) { router.RemoveHandler<Ping>(dc); };
    b.onPing = [&](const Ping&) { throw std::runtime_error("subscriber failed"); };
    EXPECT_THROW(router.RaiseMessage(Ping{1}), std::runtime_error);
    EXPECT_FALSE(router.isRaisingMessage());
    EXPECT_EQ(router.pendingRemovalCount(), 0u);
    EXPECT_EQ(router.handlerCount<Ping>(), 2u);
    // Without the throw the second raise runs to its end. a's hook asks again for the removal of
    // c, which is already gone.
    b.onPing = nullptr;
    router.RaiseMessage(Ping{2});
    EXPECT_THAT(log, ElementsAre("a:1", "b:1", "a:2", "b:2"));
}

TEST_F(MessageRouterTest, RemovalInsideANestedRaiseWaitsForTheOuterOne) {
    // a raises Other from inside a Ping; Other's subscriber removes b from Ping.
    router.AddHandler<Ping>(da);
    router.AddHandler<Ping>(db);
    int key = 0;
    router.AddHandler<Other>(
        Delegate<Other>::keyed(&key, [&](const Other&) { router.RemoveHandler<Ping>(db); }));
    a.onPing = [&](const Ping&) {
        // The end of this inner raise must not apply the queued removal, as the outer one is still
        // delivering: the count stays 2 and b gets its message.
        router.RaiseMessage(Other{});
        EXPECT_TRUE(router.isRaisingMessage());  // the Ping raise is still going
        EXPECT_EQ(router.handlerCount<Ping>(), 2u);
    };
    router.RaiseMessage(Ping{1});
    EXPECT_EQ(router.handlerCount<Ping>(), 1u);
    a.onPing = nullptr;
    router.RaiseMessage(Ping{2});
    EXPECT_THAT(log, ElementsAre("a:1", "b:1", "a:2"));
}

TEST_F(MessageRouterTest, RemovingAnotherTypesHandlerDuringARaiseIsNotLost) {
    router.AddHandler<Ping>(da);
    Delegate<Other> other(&c, &Recorder::OnOther);
    router.AddHandler<Other>(other);
    // The queue has to remember the type as well: the raise is for Ping but the handler belongs to
    // Other.
    a.onPing = [&](const Ping&) { router.RemoveHandler<Other>(other); };
    router.RaiseMessage(Ping{1});
    router.RaiseMessage(Other{});
    EXPECT_THAT(log, ElementsAre("a:1"));
    EXPECT_EQ(router.handlerCount<Other>(), 0u);
}

TEST_F(MessageRouterTest, ResetDropsEverySubscriptionEvenMidRaise) {
    router.AddHandler<Ping>(da);
    router.AddHandler<Ping>(db);
    a.onPing = [&](const Ping&) { router.Reset(); };
    router.RaiseMessage(Ping{1});  // the raise goes on over its own copy
    router.RaiseMessage(Ping{2});
    EXPECT_THAT(log, ElementsAre("a:1", "b:1"));
}

class Listener : public engine::Component {
public:
    void OnPing(const Ping& p) { got.push_back(p.n); }
    std::vector<int> got;
};

TEST_F(MessageRouterTest, DestroyedSubscriberIsSkippedAndForgotten) {
    engine::setConsoleLogging(false);
    engine::Engine e;
    auto& object = e.createObject("L");
    Listener* listener = object.addComponent<Listener>();
    router.AddHandler<Ping>(Delegate<Ping>(listener, &Listener::OnPing));
    router.RaiseMessage(Ping{1});
    // Read before the destroy call, after which the pointer dangles.
    EXPECT_EQ(listener->got, std::vector<int>{1});
    e.destroyImmediate(object);
    router.RaiseMessage(Ping{2});  // must not reach the freed listener
    router.AddHandler<Ping>(da);   // prunes the dead record
    EXPECT_EQ(router.handlerCount<Ping>(), 1u);
    engine::setConsoleLogging(true);
}

TEST_F(MessageRouterTest, HandleNewSceneLoadedFinishesAfterOneFrame) {
    engine::setConsoleLogging(false);
    engine::Engine e;
    // The routine is started without an owner and is still waiting after its first step; one tick
    // completes it.
    auto id = e.routines().start(router.HandleNewSceneLoaded(), nullptr);
    EXPECT_TRUE(e.routines().isRunning(id));
    e.tick();
    EXPECT_FALSE(e.routines().isRunning(id));
    engine::setConsoleLogging(true);
}

}  // namespace
