/*
 * Exercises ServiceFactory: registering singletons and transients, building them at the first
 * Resolve, and what Reset keeps. The tests share Demo::built, a count of Plain constructions,
 * which tells "nothing was built" apart from "null was returned". Passing true to Resolve asks
 * only for an instance that already exists.
 */
#include "core/service_factory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/message_router.h"
#include "core_fixture.h"

namespace Demo {

int built = 0;

struct IPlain {
    virtual ~IPlain() = default;
    virtual int id() const = 0;
};
struct Plain : IPlain {
    Plain() { ++built; }
    int id() const override { return 7; }
};
struct Survivor : IMultiSceneSingleton {
    // The lone co_return makes this empty body a coroutine; without it the function would have to
    // return a Routine itself.
    engine::Routine HandleNewSceneLoaded() override { co_return; }
};
class Panel : public engine::Component {};

}  // namespace Demo

namespace {

using core_testing::CoreTest;

class ServiceFactoryTest : public CoreTest {
protected:
    // The count is global while the fixture is new for each test, so it has to be zeroed here or
    // one test's builds would show in the next.
    ServiceFactoryTest() { Demo::built = 0; }
    ServiceFactory factory;  // its own registry, apart from the process-wide one
};

TEST_F(ServiceFactoryTest, UnregisteredResolvesToNull) {
    EXPECT_TRUE(factory.IsEmpty());
    EXPECT_FALSE(factory.Resolve<Demo::Plain>());
    EXPECT_FALSE(factory.Resolve<Demo::Plain>(true));
    EXPECT_EQ(Demo::built, 0);
}

TEST_F(ServiceFactoryTest, OnlyExistingDoesNotBuild) {
    factory.RegisterSingleton<Demo::Plain>();
    EXPECT_FALSE(factory.IsEmpty());
    EXPECT_FALSE(factory.Resolve<Demo::Plain>(true));
    EXPECT_EQ(Demo::built, 0);
    auto first = factory.Resolve<Demo::Plain>();
    ASSERT_TRUE(first);
    // Once built, the asking-only form and the normal form hand out the same object, and the count
    // stays at 1.
    EXPECT_EQ(factory.Resolve<Demo::Plain>(true).get(), first.get());
    EXPECT_EQ(factory.Resolve<Demo::Plain>().get(), first.get());
    EXPECT_EQ(Demo::built, 1);
}

TEST_F(ServiceFactoryTest, AbstractKeyBuildsTheConcreteType) {
    factory.RegisterSingleton<Demo::IPlain, Demo::Plain>();
    auto service = factory.Resolve<Demo::IPlain>();
    ASSERT_TRUE(service);
    EXPECT_EQ(service->id(), 7);
    EXPECT_FALSE(factory.Resolve<Demo::Plain>());  // registered under the interface only
}

TEST_F(ServiceFactoryTest, GivenInstanceIsTheSingleton) {
    auto mine = std::make_shared<Demo::Plain>();
    factory.RegisterSingleton<Demo::Plain>(mine);
    EXPECT_EQ(factory.Resolve<Demo::Plain>(true).get(), mine.get());
    // The one construction is the make_shared above; the factory added none.
    EXPECT_EQ(Demo::built, 1);
}

TEST_F(ServiceFactoryTest, TransientsAreNewEveryTimeAndNotHeld) {
    factory.RegisterTransient<Demo::IPlain, Demo::Plain>();
    auto a = factory.Resolve<Demo::IPlain>();
    auto b = factory.Resolve<Demo::IPlain>();
    ASSERT_TRUE(a && b);
    // Both handles are still alive here, so the second object cannot have reused the first one's
    // address.
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(Demo::built, 2);
    // A registration alone makes the registry non-empty, even though it holds no transient
    // instance.
    EXPECT_FALSE(factory.IsEmpty());
}

TEST_F(ServiceFactoryTest, ComponentSingletonGetsItsOwnObject) {
    factory.RegisterSingleton<Demo::Panel>();
    auto panel = factory.Resolve<Demo::Panel>();
    ASSERT_TRUE(panel);
    // The object is named after the type's full name with dots, followed by "(singleton)".
    EXPECT_EQ(panel->gameObject().name(), "Demo.Panel (singleton)");
    EXPECT_EQ(factory.Resolve<Demo::Panel>().get(), panel.get());
    // Its object may be destroyed by the scene; the handle then reads null.
    engine.destroyImmediate(panel->gameObject());
    EXPECT_FALSE(panel);
    // The registry also treats the destroyed component as no instance, and asking only for an
    // existing one does not rebuild it.
    EXPECT_FALSE(factory.Resolve<Demo::Panel>(true));
}

TEST_F(ServiceFactoryTest, ResetKeepsOnlyMultiSceneInstances) {
    factory.RegisterSingleton<MessageRouter>();
    factory.RegisterSingleton<Demo::Survivor>();  // registered but never built: forgotten
    factory.RegisterSingleton<Demo::IPlain, Demo::Plain>();
    // IPlain is now registered both ways, so the null after Reset shows that both registrations
    // were dropped.
    factory.RegisterTransient<Demo::IPlain, Demo::Plain>();
    auto router = factory.Resolve<MessageRouter>();
    auto plain = factory.Resolve<Demo::IPlain>();
    ASSERT_TRUE(router && plain);
    int key = 0;
    router->AddHandler<int>(Delegate<int>::keyed(&key, [](const int&) {}));

    factory.Reset();

    EXPECT_FALSE(factory.IsEmpty());
    EXPECT_EQ(factory.Resolve<MessageRouter>(true).get(), router.get());
    EXPECT_EQ(factory.Resolve<MessageRouter>().get(), router.get());
    EXPECT_EQ(router->handlerCount<int>(), 1u);  // Reset leaves the bus itself alone
    EXPECT_FALSE(factory.Resolve<Demo::IPlain>());
    EXPECT_FALSE(factory.Resolve<Demo::Survivor>());
    // A second Reset must not lose the instance that the first one carried over.
    factory.Reset();
    EXPECT_EQ(factory.Resolve<MessageRouter>(true).get(), router.get());
}

TEST_F(ServiceFactoryTest, ResetOfAnEmptyRegistryLeavesItEmpty) {
    factory.RegisterSingleton<Demo::Plain>();
    // Plain has been built by now, so Reset has a live instance to drop and not just a
    // registration.
    factory.Resolve<Demo::Plain>();
    factory.Reset();
    EXPECT_TRUE(factory.IsEmpty());
}

}  // namespace
