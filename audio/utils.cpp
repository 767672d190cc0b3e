/*
 * Tests a point against a box and holds the generator shared by the random picks.
 */
#include "audio/utils.h"

bool Utils::CheckContainBound2D(const engine::Bounds& bounds, engine::Vec3 pos) {
    const engine::Vec3 c = bounds.center;
    // Centre 1 and size 4 give the range -1 to 3.
    const engine::Vec3 half = bounds.size * 0.5f;
    return c.x - half.x <= pos.x && pos.x <= c.x + half.x && c.y - half.y <= pos.y &&
           pos.y <= c.y + half.y;
}

std::mt19937& Utils::random() {
    static std::mt19937 generator(0x5EED);
    return generator;
}
