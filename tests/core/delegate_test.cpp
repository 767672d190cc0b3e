/*
 * Pins down when two Delegates are equal, what a call reaches and what happens once the target is
 * gone. Equality goes by function and object, or by the key alone for keyed delegates, so a
 * handler can be recognised without keeping the first delegate. A delegate bound to a component
 * also follows that component's life and turns into a no-op after its destruction.
 */
#include "core/delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace {

struct Msg {
    int value = 0;
};

// Points at the running test's log and is null otherwise, so the functions and methods below that
// write to it may be called only after a test has set it.
std::vector<std::string>* calls = nullptr;

void FreeA(const Msg&) {
    calls->push_back("FreeA");
}
void FreeB(const Msg&) {
    calls->push_back("FreeB");
}

struct Base {
    virtual ~Base() = default;
    virtual void OnVirtual(const Msg&) { calls->push_back("Base::OnVirtual"); }
    void OnPlain(const Msg&) { calls->push_back("Base::OnPlain"); }
};
struct Derived : Base {
    void OnVirtual(const Msg&) override { calls->push_back("Derived::OnVirtual"); }
    void OnOther(const Msg&) { calls->push_back("Derived::OnOther"); }
    void OnConst(const Msg&) const { calls->push_back("Derived::OnConst"); }
};

// Being an engine component is what lets a delegate notice that its target has been destroyed.
class Listener : public engine::Component {
public:
    void OnMsg(const Msg& m) { got.push_back(m.value); }
    std::vector<int> got;
};

TEST(DelegateTest, SameFunctionOnSameTargetIsEqual) {
    Derived a, b;
    int keyA = 0, keyB = 0;
    struct Case {
        const char* name;
        Delegate<Msg> left, right;
        bool equal;
    };
    // These delegates are compared and not called, so calls may stay null. &Derived::OnPlain names
    // the function inherited from Base, which is why it equals &Base::OnPlain on the same object.
    // The two lambdas under keyA differ in body and are still equal, because the key decides.
    const Case cases[] = {
        {"same free function", Delegate<Msg>(&FreeA), Delegate<Msg>(&FreeA), true},
        {"different free functions", Delegate<Msg>(&FreeA), Delegate<Msg>(&FreeB), false},
        {"same method, same object", Delegate<Msg>(&a, &Derived::OnOther),
         Delegate<Msg>(&a, &Derived::OnOther), true},
        {"same method, other object", Delegate<Msg>(&a, &Derived::OnOther),
         Delegate<Msg>(&b, &Derived::OnOther), false},
        {"other method, same object", Delegate<Msg>(&a, &Derived::OnOther),
         Delegate<Msg>(&a, &Base::OnPlain), false},
        {"inherited method named through the subclass", Delegate<Msg>(&a, &Derived::OnPlain),
         Delegate<Msg>(&a, &Base::OnPlain), true},
        {"const method", Delegate<Msg>(static_cast<const Derived*>(&a), &Derived::OnConst),
         Delegate<Msg>(static_cast<const Derived*>(&a), &Derived::OnConst), true},
        {"method against free function", Delegate<Msg>(&a, &Derived::OnOther),
         Delegate<Msg>(&FreeA), false},
        {"same key, different callables", Delegate<Msg>::keyed(&keyA, [](const Msg&) {}),
         Delegate<Msg>::keyed(&keyA, [](const Msg&) { calls->push_back("x"); }), true},
        {"different keys", Delegate<Msg>::keyed(&keyA, [](const Msg&) {}),
         Delegate<Msg>::keyed(&keyB, [](const Msg&) {}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.left == c.right, c.equal) << c.name;
}

TEST(DelegateTest, CallsReachTheBoundMethodVirtually) {
    std::vector<std::string> log;
    calls = &log;
    Derived d;
    Base* asBase = &d;
    // A call through a pointer to a virtual member picks the override of the actual object, so
    // Derived's version runs.
    const Delegate<Msg> virtualCall(asBase, &Base::OnVirtual);
    const Delegate<Msg> freeCall(&FreeB);
    virtualCall(Msg{});
    freeCall(Msg{});
    EXPECT_EQ(log, (std::vector<std::string>{"Derived::OnVirtual", "FreeB"}));
    // The target is compared as the address of the object's Base part; a free function has no
    // object and gives null.
    EXPECT_EQ(Delegate<Msg>(&d, &Derived::OnOther).target(),
              static_cast<const void*>(static_cast<Base*>(&d)));
    EXPECT_EQ(Delegate<Msg>(&FreeA).target(), nullptr);
    // The log is a local of this test, so the global must not keep pointing at it.
    calls = nullptr;
}

TEST(DelegateTest, GoesSilentOnceItsComponentIsDestroyed) {
    engine::setConsoleLogging(false);
    engine::Engine e;
    auto& object = e.createObject("Listener");
    Listener* listener = object.addComponent<Listener>();
    Delegate<Msg> d(listener, &Listener::OnMsg);
    d(Msg{1});
    EXPECT_EQ(listener->got, std::vector<int>{1});
    EXPECT_TRUE(d.isTargetAlive());
    // This destroys the component within the call, without waiting for a frame. The listener
    // pointer dangles from here on, so its list is not read again.
    e.destroyImmediate(object);
    EXPECT_FALSE(d.isTargetAlive());
    d(Msg{2});  // would touch freed memory if it called through
    engine::setConsoleLogging(true);
}

}  // namespace
