/*
 * Wipes pixels from a private copy of the object's picture and measures how much is gone by the
 * red channel. awake makes the copy, wraps it in canvas_ and shows it through the renderer. While
 * isTest is set, update casts a ray through the pointer and passes a hit on this same object to
 * UpdateTexture, which clears a disc and refreshes count. RemoveFrom is a separate entry that
 * joins successive hits into a stroke and leaves count to a later Check.
 */
#include "puzzles/draw_move_erase/erase.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/render/sprite_renderer.h"

namespace {

// Clamps each channel to 0..1 and rounds to the nearest byte, so 0.5 gives 127.5 and then 128.
engine::Rgba8 toPixel(engine::Color c) {
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace

void Erase::awake() {
    cam.reset(engine::Camera::main(engine()));
    rend.reset(getComponent<engine::Renderer>());
    if (!meshCollider) meshCollider.reset(getComponent<engine::QuadCollider>());
    engine::Renderer* r = rend.get();
    std::shared_ptr<engine::Texture> picture = r ? r->material().mainTexture : nullptr;
    auto* sprite = dynamic_cast<engine::SpriteRenderer*>(r);
    if (!picture && sprite && sprite->sprite()) picture = sprite->sprite()->texture();
    if (!picture) {
        engine::logError("Erase on \"" + gameObject().name() + "\": no renderer with a picture to erase");
        return;
    }
    auto copy = std::make_shared<engine::Texture>(*picture);
    copy->setFilter(engine::TextureFilter::Bilinear);
    canvas_ = EraseCanvas(copy, EraseCanvas::Measure::Red);
    m_Texture = copy;
    showCopy();
}

void Erase::showCopy() {
    engine::Renderer* r = rend.get();
    if (!r) return;
    r->material().mainTexture = m_Texture;
    auto* sprite = dynamic_cast<engine::SpriteRenderer*>(r);
    // A sprite renderer takes its picture from its sprite, so a new sprite with the old rect,
    // pivot and pixels per unit is laid over the copy. The texture test keeps later calls from
    // rebuilding it.
    if (sprite && sprite->sprite() && sprite->sprite()->texture() != m_Texture) {
        const engine::Sprite& old = *sprite->sprite();
        auto copy = std::make_shared<engine::Sprite>(m_Texture, old.rect(), old.pivot(), old.pixelsPerUnit());
        copy->setName(old.name());
        sprite->setSprite(std::move(copy));
    }
}

void Erase::update() {
    if (!isTest) return;
    const engine::Camera* camera = cam.get();
    const engine::Input* input = engine().service<engine::Input>();
    if (!camera || !input) return;
    const engine::Ray ray = camera->screenPointToRay(input->pointerPosition());
    engine::RaycastHit found = engine::Physics2D::of(engine()).raycast(ray);
    if (found.collider && &found.collider->gameObject() == &gameObject()) {
        hit = found;
        UpdateTexture(hit);
        showCopy();
    }
}

PixelPoint Erase::centreOf(const engine::RaycastHit& at) const {
    auto truncate = [](float v) {
        // The clamp comes before the cast because converting a float outside the int range is
        // undefined; a coordinate that is not finite becomes 0.
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)) : 0;
    };
    return {truncate(at.textureCoord.x * static_cast<float>(canvas_.width())),
            truncate(at.textureCoord.y * static_cast<float>(canvas_.height()))};
}

void Erase::UpdateTexture(const engine::RaycastHit& at) {
    if (!canvas_.texture()) return;
    const PixelPoint centre = centreOf(at);
    canvas_.eraseCapsule(centre, centre, erSize, toPixel(zeroAlpha));
    Check();
}

void Erase::RemoveFrom(const engine::RaycastHit& at) {
    if (!canDraw || !canvas_.texture()) return;
    const PixelPoint centre = centreOf(at);
    if (!Drawing) {
        // The first call has no earlier centre to join to, so it only records one and clears
        // nothing.
        lastPos = centre;
        Drawing = true;
        return;
    }
    canvas_.eraseCapsule(lastPos, centre, erSize, engine::Rgba8{0, 0, 0, 0});
    lastPos = centre;
}

void Erase::Check() {
    count = canvas_.erasedFraction();
}

void Erase::ClearAll() {
    canvas_.clearToOnePixel();
    m_Texture = canvas_.texture();
}
