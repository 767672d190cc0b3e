/*
 * Tests that a callback list runs its entries in the order added, passes them the argument and
 * accepts being empty or cleared.
 */
#include "platform/engine/core/callback_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace {

TEST(CallbackListTest, EmptyListDoesNothing) {
    engine::CallbackList list;
    EXPECT_TRUE(list.empty());
    list.invoke();
}

TEST(CallbackListTest, RunsInOrderAndChangesDuringARunWaitForTheNext) {
    std::vector<std::string> seen;
    engine::CallbackListOf<float> list;
    list.add([&](float v) { seen.push_back("a" + std::to_string(static_cast<int>(v))); });
    list.add([&](float v) {
        seen.push_back("b" + std::to_string(static_cast<int>(v)));
        // Each run adds one more of these, yet the second run records a single "late": the one
        // added by the first.
        list.add([&](float) { seen.push_back("late"); });
    });
    list.invoke(1);
    EXPECT_THAT(seen, ElementsAre("a1", "b1"));
    seen.clear();
    list.invoke(2);
    EXPECT_THAT(seen, ElementsAre("a2", "b2", "late"));
    list.clear();
    seen.clear();
    list.invoke(3);
    EXPECT_TRUE(seen.empty());
}

}  // namespace
