#pragma once
// Two small helpers of the levels: an inclusive box test and a random pick.

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "platform/engine/physics/geometry.h"
#include "platform/engine/core/math.h"

class Utils {
public:
    // True when pos lies in the box on x and y, edges included; z is ignored.
    static bool CheckContainBound2D(const engine::Bounds& bounds, engine::Vec3 pos);

    // An element picked uniformly; a default value for an empty list.
    template <class T>
    static T GetRandom(std::span<const T> items) {
        if (items.empty()) return T{};
        std::uniform_int_distribution<std::size_t> pick(0, items.size() - 1);
        return items[pick(random())];
    }
    template <class T>
    static T GetRandom(const std::vector<T>& items) {
        return GetRandom(std::span<const T>(items));
    }

    // The generator behind GetRandom. It starts from a fixed seed, so a
    // headless run picks the same way every time.
    static std::mt19937& random();
    static void SeedRandom(std::uint32_t seed) { random().seed(seed); }
};
