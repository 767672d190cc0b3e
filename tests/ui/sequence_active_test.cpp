/*
 * Steps a SequenceActive through three children and checks which are active after each step. Next
 * moves the index on, switches the other children off and turns the new one on, at once or after
 * its entry in delay. A delayed activation is checked again when due, so it is dropped if the
 * index has moved on or the child is gone.
 */
#include "ui/sequence_active.h"

#include <gtest/gtest.h>

#include "ui/ui_fixture.h"

namespace {

class SequenceActiveTest : public ui_testing::UiTest {
protected:
    SequenceActiveTest() {
        for (const char* n : {"0", "1", "2"}) children.push_back(&eng.createChild(owner, n));
        // Child 1 waits a second; child 2 has no entry and so appears at once.
        seq->delay = {0, 1};
    }
    std::vector<bool> shown() const {
        std::vector<bool> out;
        for (auto* c : children) out.push_back(c->activeSelf());
        return out;
    }
    engine::GameObject& owner = eng.createObject("Reveal");
    SequenceActive* seq = owner.addComponent<SequenceActive>();
    std::vector<engine::GameObject*> children;
};

TEST_F(SequenceActiveTest, ChildrenWithADelayAppearLateAndTheOthersAtOnce) {
    seq->Next();
    EXPECT_EQ(seq->index, 1);
    EXPECT_EQ(shown(),
              (std::vector<bool>{false, true, false}));  // child 1 keeps its state until due
    // Switched off by hand so that its activation can be seen: not yet at 59 frames, done by 61.
    children[1]->setActive(false);
    frames(59);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    frames(2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));

    seq->Next();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
}

TEST_F(SequenceActiveTest, ADelayRunsOnRealTime) {
    for (auto* c : children) c->setActive(false);
    eng.time().setTimeScale(0);
    seq->Next();
    frames(61);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
}

TEST_F(SequenceActiveTest, ALateActivationOfAChildWhoseTurnHasPassedIsDropped) {
    for (auto* c : children) c->setActive(false);
    seq->Next();  // child 1, due in 1 s
    frames(10);
    seq->Next();  // child 2 now
    // 71 frames after the first step, well past child 1's second.
    frames(61);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
}

TEST_F(SequenceActiveTest, EachStepIsLoggedWithTheChildCount) {
    std::vector<std::string> lines;
    auto sink =
        engine::addLogSink([&](engine::LogLevel, const std::string& t) { lines.push_back(t); });
    seq->Next();
    // The sink holds a reference to the local lines, so it must go before they do.
    engine::removeLogSink(sink);
    EXPECT_EQ(lines, std::vector<std::string>{"1-3"});
}

TEST_F(SequenceActiveTest, AChildDestroyedBeforeItsTurnIsSkipped) {
    seq->Next();
    eng.destroy(*children[1]);
    frames(70);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
