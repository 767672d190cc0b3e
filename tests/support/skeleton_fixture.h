#pragma once
// A small skeleton shared by the skeleton tests: an arm turned up from the
// root, a hand at the arm's end, and animations that each show one feature.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/animation/skeleton_data.h"

namespace testing_support {

inline constexpr const char* kTestSkeleton = R"({
  "version": 1,
  "name": "tester",
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 2, "rotation": 90},
    {"name": "hand", "parent": "arm", "x": 1, "scaleX": 2}
  ],
  "slots": [
    {"name": "body", "bone": "root", "sprite": {"shape": "rect", "width": 100, "height": 50}, "color": "#FF0000"},
    {"name": "glove", "bone": "hand", "sprite": {"shape": "circle", "radius": 10}, "x": 0.5},
    {"name": "marker", "bone": "hand"}
  ],
  "animations": {
    "wave": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
    "step": {"bones": {"arm": {"translate": [{"time": 0, "x": 0, "curve": "stepped"}, {"time": 0.5, "x": 1}]}}},
    "ease": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0, "curve": [0.5, 0, 0.5, 1]}, {"time": 2, "angle": 100}]}}},
    "fade": {"slots": {"body": {"color": [{"time": 0, "color": "#FFFFFFFF"}, {"time": 1, "color": "#FFFFFF00"}]}}},
    "grow": {"duration": 0.5, "bones": {"hand": {"scale": [{"time": 0, "x": 2, "y": 3}]}}},
    "still": {}
  }
})";

inline std::shared_ptr<const engine::SkeletonData> testSkeleton(const engine::SkeletonLoadOptions& options = {}) {
    auto result = engine::SkeletonData::parse(kTestSkeleton, "tester.json", options);
    EXPECT_TRUE(result) << result.error;
    return result.data;
}

}  // namespace testing_support
