#include "puzzles/draw_move_erase/hand_components.h"

#include <string>

#include "platform/engine/assets/registry.h"
#include "puzzles/choose_sort_find/level_swipe.h"
#include "puzzles/draw_move_erase/fake_drag.h"
#include "puzzles/draw_move_erase/fake_hand.h"
#include "puzzles/draw_move_erase/fake_zoom.h"
#include "puzzles/draw_move_erase/hand_swipe.h"
#include "puzzles/draw_move_erase/hand_tutorials.h"

namespace {

// A time in seconds: a negative one would run a fade or a slide backwards.
std::string seconds(const float& value) {
    return value < 0 ? "must be 0 or more seconds, got " + std::to_string(value) : "";
}

std::string atLeastOneFrame(const int& value) {
    return value < 1 ? "must be 1 or more frames, got " + std::to_string(value) : "";
}

}  // namespace

void registerHandComponents(engine::ComponentRegistry& registry) {
    registerSwipeDirections(registry);
    // originPos, index, frame, image, cam and isDrag are set when the object
    // is made or while it plays, so they are not authored.
    registry.add<HandSwipe>("HandSwipe")
        .field("_swipeDirection", &HandSwipe::_swipeDirection)
        .field("range", &HandSwipe::range)
        .field("duration", &HandSwipe::duration, seconds)
        .ref("graphic", &HandSwipe::graphic)
        .ref("customPos", &HandSwipe::customPos);
    registry.add<HandTutorials>("HandTutorials")
        .field("sprites", &HandTutorials::sprites)
        .field("spritePerFrame", &HandTutorials::spritePerFrame, atLeastOneFrame)
        .field("loop", &HandTutorials::loop)
        .field("destroyOnEnd", &HandTutorials::destroyOnEnd)
        .field("delay", &HandTutorials::delay, seconds)
        .field("rate", &HandTutorials::rate);
    registry.add<FakeHand>("FakeHand")
        .ref("image", &FakeHand::image)
        .field("nonClick", &FakeHand::nonClick)
        .field("click", &FakeHand::click);
    registry.add<FakeDrag>("FakeDrag");
    registry.add<FakeZoom>("FakeZoom")
        .ref("target", &FakeZoom::target)
        .ref("glass", &FakeZoom::glass)
        .field("sizeZoom", &FakeZoom::sizeZoom)
        .field("offset", &FakeZoom::offset);
}
