#pragma once
// Alpha fades of the tutorial hands' pictures: the colour stays, only its
// alpha moves, starting from the alpha the picture has when the fade starts.
// The tween belongs to the picture and dies with it.

#include "platform/engine/animation/tween.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/ui/ui_graphic.h"

engine::Tween fadeSpriteAlpha(engine::SpriteRenderer& sprite, float alpha, float duration);
engine::Tween fadeGraphicAlpha(engine::Graphic& graphic, float alpha, float duration);
