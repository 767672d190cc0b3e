#pragma once
// A frame-by-frame picture animation on the UI image of its own object (a
// tapping hand, say): each picture stays for spritePerFrame rendered frames,
// so the speed follows the frame rate. After the last picture it either
// stops there, or fades the image out and in again and starts over, and it
// may destroy its object.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/ui/ui_image.h"

class HandTutorials : public engine::Component {
public:
    // Seconds of each fade between two runs, and of the wait before the fade-out.
    static constexpr float kFadeDuration = 0.5f;

    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    // Rendered frames each picture stays.
    int spritePerFrame = 6;
    bool loop = true;
    // Destroys the object after the last picture.
    bool destroyOnEnd = false;
    // Seconds after the last picture before a loop fades back in and restarts.
    float delay = 0;
    // Kept for asset files that carry it; the animation does not read it.
    float rate = 0;
    // The next picture to show.
    int index = 0;
    // The image on this object, found when the object is made.
    engine::Ref<engine::Image> image;
    // Rendered frames since the picture last changed.
    int frame = 0;

    std::string typeName() const override { return "HandTutorials"; }

protected:
    void awake() override;
    void update() override;

private:
    void endOfRun();
};
