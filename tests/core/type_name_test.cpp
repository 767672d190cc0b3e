/*
 * Checks that fullTypeName writes a C++ qualified name with dots, unless the type supplies its own
 * through FullName().
 */
#include "core/type_name.h"

#include <gtest/gtest.h>

#include "ads/advertisements.h"

struct GlobalManager {};
struct SaysItsName {
    static const char* FullName() { return "Custom.Name"; }
};

namespace {

TEST(TypeNameTest, NamespacesAreJoinedWithDots) {
    EXPECT_EQ(fullTypeName<GlobalManager>(), "GlobalManager");
    EXPECT_EQ(fullTypeName<Tovani::Ads::Advertisements>(), "Tovani.Ads.Advertisements");
    EXPECT_EQ(fullTypeName<SaysItsName>(), "Custom.Name");
}

}  // namespace
