#pragma once
// The look a renderer draws with. Levels switch between a few looks, so a
// material is a value: the look and its parameters. Renderers keep their own
// copy, so changing one renderer's material leaves the asset it came from alone.

#include <memory>
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/render/texture.h"

namespace engine {

enum class MaterialLook {
    Normal,   // the sprite in the renderer's colour
    Outline,  // the sprite with a coloured outline around its alpha
    Splash,   // the sprite's shape filled with one colour
    Flash,    // the sprite blended towards white by flashAmount
};

struct Material {
    std::string name;
    MaterialLook look = MaterialLook::Normal;
    Color outlineColor = Color::white();
    // Outline thickness in the sprite's texture pixels.
    float outlineWidth = 6;
    Color splashColor = Color::white();
    // 0 draws the plain sprite, 1 a white silhouette.
    float flashAmount = 0;
    // Lines and trails: the texture laid along the strip (none: plain colour).
    std::shared_ptr<Texture> mainTexture;
    // Texture coordinates are multiplied by the scale, then the offset is added;
    // the texture repeats.
    Vec2 mainTextureScale{1, 1};
    Vec2 mainTextureOffset{0, 0};
};

}  // namespace engine
