#pragma once
// Puts a random picture on the level's mask when a level starts.

#include <memory>
#include <random>
#include <vector>

#include "core/ombrel_common_singleton.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/render/sprite.h"

namespace engine {
class SpriteRenderer;
}

class MaskManager : public Ombrel::Common::Singleton<MaskManager> {
public:
    engine::Ref<engine::SpriteRenderer> mask;
    std::vector<std::shared_ptr<engine::Sprite>> graphic;

    // A uniformly chosen sprite of `graphic` on `mask`; nothing when either is missing.
    void RandomMask();

    std::string typeName() const override { return "MaskManager"; }

protected:
    // Headless runs draw the same masks every time; windowed runs vary.
    void awake() override;

private:
    std::mt19937 random_;
};
