#pragma once
// A UI hand image that follows the finger for show: it fades in with its
// "pressed" picture when the finger goes down, stays under the finger while it
// is held, and fades out with its resting picture when the finger lifts.

#include <memory>
#include <string>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/ui/ui_image.h"

class FakeHand : public engine::Component {
public:
    static constexpr float kShowDuration = 0.1f;
    static constexpr float kHideDuration = 0.5f;

    engine::Ref<engine::Image> image;
    // Picture at rest.
    std::shared_ptr<engine::Sprite> nonClick;
    // Picture while pressed.
    std::shared_ptr<engine::Sprite> click;

    // Moves `image` so that its pivot lies on the screen point (pixels, y up).
    static void placeAtScreenPoint(engine::Image& image, engine::Vec2 screen);

    std::string typeName() const override { return "FakeHand"; }

protected:
    void awake() override;
    void update() override;
};
