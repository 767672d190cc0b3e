/*
 * Tests the single Observer, which maps topic names to sets of callbacks and hands each callback a
 * std::any. Watchers turn what they receive into log entries, and their hook lets a test change
 * the subscriptions during a Notify. The Observer outlives each test, so subscriptions have to be
 * taken back by the fixture.
 */
#include "core/observer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "core/observer_name.h"
#include "core_fixture.h"

using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

using core_testing::CoreTest;

struct Watcher {
    explicit Watcher(std::vector<std::string>& log, std::string name)
        : log(log), name(std::move(name)) {}
    void OnTopic(const std::any& data) {
        // Emptiness is tested first, then the pointer form of any_cast, which gives null on a type
        // mismatch instead of throwing. So 12 logs "a:12" and a string logs "a:other".
        if (!data.has_value()) {
            log.push_back(name + ":empty");
        } else if (auto* n = std::any_cast<int>(&data)) {
            log.push_back(name + ":" + std::to_string(*n));
        } else {
            log.push_back(name + ":other");
        }
        if (then) then();
    }
    std::vector<std::string>& log;
    std::string name;
    std::function<void()> then;
};

// Each test works on its own topics of the one Observer, and leaves them empty.
class ObserverTest : public CoreTest {
protected:
    // Runs before the members are destroyed, so wa and wb can still be used for the lookup. Left
    // registered, they would point at dead watchers in the next test. Pairs that were never added
    // are removed without harm.
    ~ObserverTest() override {
        for (const char* t : {"T1", "T2", ObserverName::ON_SELECT_LEVEL}) {
            observer.RemoveObserver(t, wa);
            observer.RemoveObserver(t, wb);
        }
    }
    Observer& observer = Observer::Instance();
    std::vector<std::string> log;
    Watcher a{log, "a"}, b{log, "b"};
    CallBackObserver wa{&a, &Watcher::OnTopic}, wb{&b, &Watcher::OnTopic};
};

TEST_F(ObserverTest, TopicNamesAreTheDesignedOnes) {
    EXPECT_STREQ(ObserverName::END_LOADING, "END_LOADING");
    EXPECT_STREQ(ObserverName::ON_SELECT_LEVEL, "ON_SELECT_LEVEL");
    EXPECT_STREQ(ObserverName::ON_CLOSE_LEVEL_BONUS, "ON_CLOSE_LEVEL_BONUS");
    EXPECT_EQ(&Observer::Instance(), &observer);
}

TEST_F(ObserverTest, AddingTwiceKeepsOneEntry) {
    observer.AddObserver("T1", wa);
    observer.AddObserver("T1", CallBackObserver(&a, &Watcher::OnTopic));
    observer.AddObserver("T1", wb);
    observer.Notify("T1");
    // The callbacks form a set, so the test does not rely on their order.
    EXPECT_THAT(log, UnorderedElementsAre("a:empty", "b:empty"));
    EXPECT_EQ(observer.dictObserver().at("T1").size(), 2u);
}

TEST_F(ObserverTest, DataReachesEveryCallbackOfTheTopicOnly) {
    observer.AddObserver(ObserverName::ON_SELECT_LEVEL, wa);
    observer.AddObserver("T2", wb);
    observer.Notify(ObserverName::ON_SELECT_LEVEL, 12);
    observer.Notify(ObserverName::ON_SELECT_LEVEL, std::string("x"));
    EXPECT_THAT(log, ElementsAre("a:12", "a:other"));
}

TEST_F(ObserverTest, UnknownTopicGetsAnEmptySetAndCallsNothing) {
    observer.Notify("NEVER_USED_TOPIC");
    // at() throws on a missing key, so this also proves that Notify created the entry;
    // RemoveObserver does the same below.
    EXPECT_TRUE(observer.dictObserver().at("NEVER_USED_TOPIC").empty());
    observer.RemoveObserver("ANOTHER_UNUSED_TOPIC", wa);
    EXPECT_TRUE(observer.dictObserver().at("ANOTHER_UNUSED_TOPIC").empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(ObserverTest, RemovedCallbackIsNotCalledAgain) {
    observer.AddObserver("T1", wa);
    observer.AddObserver("T1", wb);
    // Each callback removes the other, so the test holds for either set order. If a runs first,
    // the log is "a:1", "a:2".
    a.then = [&] {
        observer.RemoveObserver("T1", wb);
    };  // removed mid-notify: skipped from then on
    b.then = [&] { observer.RemoveObserver("T1", wa); };
    observer.Notify("T1", 1);
    observer.Notify("T1", 2);
    EXPECT_EQ(log.size(), 2u);  // whichever ran first removed the other
    EXPECT_EQ(log[0].back(), '1');
    EXPECT_EQ(log[1].back(), '2');
    EXPECT_EQ(log[0][0], log[1][0]);
}

class Slot : public engine::Component {
public:
    void OnSelect(const std::any&) { ++hits; }
    int hits = 0;
};

TEST_F(ObserverTest, DestroyedObserverIsNeverCalled) {
    auto& object = engine.createObject("Slot");
    Slot* slot = object.addComponent<Slot>();
    CallBackObserver cb(slot, &Slot::OnSelect);
    observer.AddObserver("T2", cb);
    observer.Notify("T2");
    EXPECT_EQ(slot->hits, 1);
    engine.destroyImmediate(object);
    observer.Notify("T2");  // must not reach freed memory
    // Notify itself drops the entry of the destroyed component, leaving the topic with an empty
    // set.
    EXPECT_TRUE(observer.dictObserver().at("T2").empty());
}

}  // namespace
