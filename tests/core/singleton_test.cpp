/*
 * Shows that Singleton's Instance() constructs one object and returns that same object on later
 * calls.
 */
#include "core/singleton.h"

#include <gtest/gtest.h>

namespace {

struct Pool : Singleton<Pool> {
    Pool() { ++made; }
    static inline int made = 0;
};

TEST(SingletonTest, BuiltOnceOnFirstUse) {
    Pool& first = Pool::Instance();
    EXPECT_EQ(&Pool::Instance(), &first);
    EXPECT_EQ(Pool::made, 1);
}

}  // namespace
