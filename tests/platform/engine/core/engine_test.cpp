/*
 * Checks that an engine's lookups by type stay right while objects and components come and go. A
 * seeded random test applies one step at a time and compares the lookups with a filtered scan; a
 * second test has a component look for itself inside its own callbacks; a last one covers order
 * after a component is replaced. They rest on one rule: by default a lookup returns the components
 * whose object is active in the hierarchy, enabled or not, in creation order.
 */
#include "platform/engine/core/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using engine::Component;
using engine::Engine;
using engine::GameObject;

namespace {

// A small family of types: lookups by a base, by an interface reached only by
// a cross cast, and by an unrelated type.
class Tappable {
public:
    virtual ~Tappable() = default;
};
class Base : public Component {};
class Derived : public Base {};
// Matches five of the six types looked up, Component, Base, Derived, Button and Tappable, so
// adding or destroying one can alter five results at once.
class Button : public Derived, public Tappable {};
class Other : public Component {};

// What every type lookup returns, worked out the slow way: every live
// component, then those on active objects, in creation order.
template <class T>
std::vector<T*> byScan(const Engine& engine) {
    std::vector<T*> out;
    // Tappable does not derive from Component, so for it the cast below is resolved at run time
    // through the whole object; every Tappable here is a Button, so the result is not null.
    for (T* t : engine.findObjectsOfType<T>(true))
        if (dynamic_cast<Component*>(t)->gameObject().activeInHierarchy()) out.push_back(t);
    return out;
}

// Compares the full list and the single-object lookup, which must give the first entry of that
// list, or null when it is empty.
template <class T>
void expectListsAgree(const Engine& engine, const std::string& where) {
    EXPECT_EQ(engine.findObjectsOfType<T>(), byScan<T>(engine)) << where << " (" << typeid(T).name() << ")";
    auto scanned = byScan<T>(engine);
    EXPECT_EQ(engine.findObjectOfType<T>(), scanned.empty() ? nullptr : scanned.front()) << where;
}

void expectAllAgree(const Engine& engine, const std::string& where) {
    expectListsAgree<Component>(engine, where);
    expectListsAgree<Base>(engine, where);
    expectListsAgree<Derived>(engine, where);
    expectListsAgree<Button>(engine, where);
    expectListsAgree<Tappable>(engine, where);
    expectListsAgree<Other>(engine, where);
}

// Random changes to a scene of objects and components (seeded), with lookups
// between them; a type's first lookup comes at a random point, so its list is
// made both before and after its components.
class TypeListsRandomTest : public testing::TestWithParam<unsigned> {};

// The generator's sequence is fixed by the standard for a given seed, so a failure named by seed
// and step can be replayed.
TEST_P(TypeListsRandomTest, LookupsMatchAScanAfterEveryChange) {
    Engine engine;
    std::mt19937 rng(GetParam());
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<engine::Ref<GameObject>> objects;
    std::vector<engine::Ref<Component>> components;
    // Drops references whose object is gone before picking, so a destroyed object is not operated
    // on. Gives null when none is left, as at the first step, which is why the cases test for it.
    auto liveObject = [&]() -> GameObject* {
        std::erase_if(objects, [](auto& r) { return !r.get(); });
        return objects.empty() ? nullptr : objects[pick(static_cast<int>(objects.size()))].get();
    };
    auto liveComponent = [&]() -> Component* {
        std::erase_if(components, [](auto& r) { return !r.get(); });
        return components.empty() ? nullptr : components[pick(static_cast<int>(components.size()))].get();
    };
    const std::vector<std::string> names = {"add", "child", "component", "active", "parent", "destroy",
                                            "destroy later", "destroy component", "destroy now", "enable",
                                            "tick", "lookup"};
    for (int step = 0; step < 400; ++step) {
        const int op = pick(static_cast<int>(names.size()));
        GameObject* o = liveObject();
        switch (op) {
            case 0: objects.emplace_back(&engine.createObject("root")); break;
            case 1:
                if (o) objects.emplace_back(&engine.createChild(*o, "child"));
                break;
            case 2:
                if (o) {
                    Component* c = nullptr;
                    switch (pick(4)) {
                        case 0: c = o->addComponent<Base>(); break;
                        case 1: c = o->addComponent<Derived>(); break;
                        case 2: c = o->addComponent<Button>(); break;
                        default: c = o->addComponent<Other>(); break;
                    }
                    components.emplace_back(c);
                }
                break;
            case 3:
                if (o) o->setActive(!o->activeSelf());
                break;
            case 4:
                if (GameObject* p = liveObject(); o && p) {
                    bool cycle = false;
                    // Walks from the chosen parent up to its root. Meeting o means the move would
                    // put o beneath itself, as when p is o or a child of o, so it is skipped.
                    for (GameObject* up = p; up; up = up->parent()) cycle = cycle || up == o;
                    if (!cycle) o->setParent(pick(3) == 0 ? nullptr : p, pick(2) == 0);
                }
                break;
            case 5:
                if (o) engine.destroy(*o);
                break;
            case 6:
                if (o) engine.destroy(*o, 0.05f);
                break;
            case 7:
                if (Component* c = liveComponent()) engine.destroy(*c);
                break;
            case 8:
                if (o) engine.destroyImmediate(*o);
                break;
            case 9:
                if (Component* c = liveComponent()) c->setEnabled(!c->enabled());
                break;
            case 10: engine.tick(); break;
            default: break;
        }
        expectAllAgree(engine, "seed " + std::to_string(GetParam()) + ", step " + std::to_string(step) + " (" +
                                   names[static_cast<std::size_t>(op)] + ")");
        // The checks do not stop the test when they fail, so without this one wrong list could be
        // reported again at the following steps.
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, TypeListsRandomTest, testing::Values(1u, 2u, 3u, 17u, 99u, 2026u));

// A component that looks itself up from its own callbacks.
class SelfSeeker : public Component {
public:
    explicit SelfSeeker(std::vector<std::string>* into) : log(into) {}
    std::vector<std::string>* log;

protected:
    void record(const char* when) {
        // Uses the lookup that leaves out inactive objects and compares addresses, so another
        // SelfSeeker in the list would not count as this one.
        auto found = engine().findObjectsOfType<SelfSeeker>();
        bool seen = std::find(found.begin(), found.end(), this) != found.end();
        log->push_back(std::string(when) + (seen ? ":listed" : ":unlisted"));
    }
    void onEnable() override { record("enable"); }
    void onDisable() override { record("disable"); }
    void onDestroy() override { record("destroy"); }
};

// Callbacks see the lists as they stand: listed once the object is active,
// gone as soon as it is switched off or its destruction has begun.
struct CallbackCase {
    const char* name;
    std::function<void(Engine&, GameObject&)> change;
    std::vector<std::string> expected;
    friend void PrintTo(const CallbackCase& c, std::ostream* os) { *os << c.name; }
};

class TypeListsInCallbacksTest : public testing::TestWithParam<CallbackCase> {};

TEST_P(TypeListsInCallbacksTest, CallbacksSeeTheCurrentLists) {
    // Declared before the engine and so destroyed after it: a callback run during the engine's
    // teardown still finds the vector it writes to.
    std::vector<std::string> log;
    Engine engine;
    GameObject& parent = engine.createObject("parent");
    GameObject& o = engine.createChild(parent, "o");
    o.addComponent<SelfSeeker>(&log);
    // Adding to an active object enables the component at once, and it is already listed by then.
    // The log is then cleared so the expected entries cover only the change.
    EXPECT_EQ(log, (std::vector<std::string>{"enable:listed"}));
    log.clear();
    GetParam().change(engine, o);
    EXPECT_EQ(log, GetParam().expected);
}

// Disabled differs from the rest: it switches off the component while its object stays active, so
// the lookup inside onDisable still finds it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeListsInCallbacksTest,
    testing::Values(
        CallbackCase{"Deactivate", [](Engine&, GameObject& o) { o.setActive(false); }, {"disable:unlisted"}},
        CallbackCase{"ParentDeactivatedAndBack",
                     [](Engine&, GameObject& o) {
                         // The child's own flag is not touched; its state in the hierarchy follows
                         // the parent, which gives one disable and one enable.
                         o.parent()->setActive(false);
                         o.parent()->setActive(true);
                     },
                     {"disable:unlisted", "enable:listed"}},
        CallbackCase{"MovedUnderInactiveParent",
                     [](Engine& e, GameObject& o) {
                         GameObject& off = e.createObject("off");
                         off.setActive(false);
                         o.setParent(&off);
                     },
                     {"disable:unlisted"}},
        CallbackCase{"Destroyed",
                     [](Engine& e, GameObject& o) {
                         e.destroy(o);
                         e.tick();
                     },
                     {"disable:unlisted", "destroy:unlisted"}},
        CallbackCase{"ParentDestroyedNow", [](Engine& e, GameObject& o) { e.destroyImmediate(*o.parent()); },
                     {"disable:unlisted", "destroy:unlisted"}},
        CallbackCase{"Disabled",
                     [](Engine&, GameObject& o) { o.getComponent<SelfSeeker>()->setEnabled(false); },
                     {"disable:listed"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A destroyed component's memory may be reused by the next one made; the
// lists must not mistake one for the other.
TEST(TypeListsTest, ReplacedComponentsKeepCreationOrder) {
    Engine engine;
    GameObject& a = engine.createObject("a");
    GameObject& b = engine.createObject("b");
    a.addComponent<Base>();
    Derived* second = b.addComponent<Derived>();
    // This lookup comes before the destruction so that both components have been listed once
    // before one of them goes.
    EXPECT_EQ(engine.findObjectsOfType<Base>().size(), 2u);
    engine.destroyImmediate(a);
    GameObject& c = engine.createObject("c");
    Base* third = c.addComponent<Base>();
    EXPECT_EQ(engine.findObjectsOfType<Base>(), (std::vector<Base*>{second, third}));
    // Switching b off and on must not move its component behind the later one: order follows
    // creation, not activation.
    b.setActive(false);
    b.setActive(true);
    EXPECT_EQ(engine.findObjectsOfType<Base>(), (std::vector<Base*>{second, third}));
}

}  // namespace
