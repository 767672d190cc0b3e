/*
 * Checks the flat box test and the random pick of Utils on fixed inputs, with no engine.
 */
#include "audio/utils.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using engine::Bounds;
using engine::Vec3;

TEST(UtilsTest, TheBoxTestIncludesItsEdgesAndIgnoresDepth) {
    // Centre and size, so x runs from -8.5 to 8.5 and y from -7.5 to 9.5. The box has no depth,
    // yet a point at z = 100 is inside.
    const Bounds box{{0, 1, 0}, {17, 17, 0}};
    struct Case {
        Vec3 p;
        bool inside;
    };
    for (Case c :
         {Case{{8.5f, 9.5f, 0}, true}, Case{{8.6f, 0, 0}, false}, Case{{-8.5f, -7.5f, 0}, true},
          Case{{0, -7.6f, 0}, false}, Case{{0, 1, 100}, true}, Case{{0, 9.51f, 0}, false}}) {
        EXPECT_EQ(Utils::CheckContainBound2D(box, c.p), c.inside)
            << c.p.x << ", " << c.p.y << ", " << c.p.z;
    }
}

TEST(UtilsTest, GetRandomPicksEveryElementAboutEquallyAndRepeatsWithTheSeed) {
    const std::vector<std::string> items{"a", "b", "c", "d"};
    Utils::SeedRandom(42);
    std::map<std::string, int> counts;
    std::vector<std::string> first;
    for (int i = 0; i < 4000; ++i) {
        std::string pick = Utils::GetRandom(items);
        if (i < 20) first.push_back(pick);
        ++counts[pick];
    }
    ASSERT_EQ(counts.size(), items.size());
    // 4000 picks over four items average 1000 each; 150 is over five standard deviations, and the
    // fixed seed makes each run alike.
    for (auto& [item, n] : counts) EXPECT_NEAR(n, 1000, 150) << item;

    Utils::SeedRandom(42);
    std::vector<std::string> again;
    for (int i = 0; i < 20; ++i) again.push_back(Utils::GetRandom(items));
    EXPECT_EQ(again, first);
}

TEST(UtilsTest, GetRandomOfNothingIsTheEmptyValue) {
    // An empty list gives the type's default value, 0 for an int.
    EXPECT_EQ(Utils::GetRandom(std::vector<int>{}), 0);
    EXPECT_EQ(Utils::GetRandom(std::vector<int>{7}), 7);
}

}  // namespace
