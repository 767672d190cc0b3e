/*
 * Lets the player rub out a sprite with a dragged tool. awake swaps the sprite for one over a
 * private copy of its texture. During a press, update first finds the tool near the finger, then
 * on later frames probes beneath the tool and brushes the copy wherever this object's collider is
 * hit. Drawing and lastPos carry the stroke from frame to frame, and hit carries the probe's
 * result to UpdateTexture. On release the erased fraction is measured and the tool is forgotten.
 */
#include "puzzles/draw_move_erase/erase2d.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_manager.h"
#include "levelflow/game_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/render/sprite_mask.h"
#include "puzzles/draw_move_erase/loop_sound.h"

namespace {

std::uint8_t channelByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

engine::Rgba8 toPixel(engine::Color c) {
    return {channelByte(c.r), channelByte(c.g), channelByte(c.b), channelByte(c.a)};
}

// Truncation toward zero of a pixel coordinate that may lie far off the picture.
int truncatePixel(float v) {
    // Non-finite values and values beyond the int range cannot be cast to int with a defined
    // result, so they are replaced or clamped first.
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f));
}

}  // namespace

void Erase2D::awake() {
    prepareCopy();
    if (GameManager* game = GameManager::Instance()) source = game->eraserSound;
}

void Erase2D::prepareCopy() {
    engine::SpriteMask* mask = nullptr;
    std::shared_ptr<engine::Sprite> original;
    if (isMask) {
        mask = getComponent<engine::SpriteMask>();
        if (mask) original = mask->sprite();
        // A renderer beside the mask draws the mask's picture as it is erased
        // (in its own colour and look), so one layer can show itself and clip
        // what lies inside it with the same erased copy.
        spriteRend.reset(getComponent<engine::SpriteRenderer>());
    } else {
        spriteRend.reset(getComponent<engine::SpriteRenderer>());
        if (spriteRend) original = spriteRend->sprite();
    }
    if (!original || !original->texture()) {
        engine::logError("Erase2D on \"" + gameObject().name() + "\": no " +
                         (isMask ? "sprite mask" : "sprite renderer") + " with a sprite to erase");
        // canvas_ stays without a texture here, so UpdateTexture returns early and Check gives 0.
        return;
    }

    // The shared picture is never written: the eraser works on its own copy.
    auto copy = std::make_shared<engine::Texture>(*original->texture());
    copy->setFilter(engine::TextureFilter::Bilinear);
    canvas_ = EraseCanvas(copy, EraseCanvas::Measure::Alpha);
    m_Texture = copy;

    // The new sprite is centred on its pivot and uses the default pixels per unit, whatever the
    // original had, so its size in the world can change; autoScale makes up for that.
    auto sprite = std::make_shared<engine::Sprite>(copy, original->rect(), engine::Vec2{0.5f, 0.5f},
                                                   engine::kDefaultPixelsPerUnit);
    sprite->setName(original->name());
    if (autoScale) {
        const float before = original->localBounds().max().x;
        const float after = sprite->localBounds().max().x;
        // k compares the distance from pivot to right edge before and after. A centred sprite 200
        // pixels wide at 50 pixels per unit reaches 2 units, its copy at 100 reaches 1, so k is 2
        // and the object's scale doubles.
        const float k = after != 0 ? before / after : 0;
        if (std::isfinite(k) && k > 0) {
            transform().setLocalScale(transform().localScale() * k);
            // The box collider grows with the object's scale, so its size is divided by k to cover
            // the same area as before.
            if (auto* box = getComponent<engine::BoxCollider2D>()) box->setSize(box->size() / k);
        }
    }
    showSprite(std::move(sprite));
}

void Erase2D::showSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (isMask)
        if (auto* mask = getComponent<engine::SpriteMask>()) mask->setSprite(sprite);
    if (engine::SpriteRenderer* r = spriteRend.get()) r->setSprite(std::move(sprite));
}

void Erase2D::update() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    currentPositon = input->pointerPosition();
    deltaPositon = currentPositon - lastPositon;
    // The follower closes a share of the gap each frame: a third at 1/60 s, all of it from 0.05 s
    // up. deltaPositon is taken before this step, so it is the gap the pointer has opened, and it
    // shrinks over several frames after the pointer stops instead of dropping to zero at once.
    const float follow = std::min(1.0f, std::max(0.0f, 20.0f * engine().time().deltaTime()));
    lastPositon += deltaPositon * follow;

    // This stands before the UI guard so that lifting the finger requests the stop even when the
    // guard ends the update early.
    if (input->pointerWentUp()) PauseSound();
    if (uiPress_.blocked(*input)) return;

    const bool held = input->pointerHeld();
    if (!held) {
        Drawing = false;
        PauseSound();
    } else if (itemDrag) {
        probeUnderTool();
    } else {
        // The tool is found in this frame; the brush starts on the next one.
        findTool();
    }

    // Measuring waits for the release, so count holds its old value during the stroke. Dropping
    // the tool makes the next press search again.
    if (input->pointerWentUp()) {
        click.dispose();
        PauseSound();
        Check();
        itemDrag.reset();
    }
}

// Needs itemDrag to be set, which update checks before calling.
void Erase2D::probeUnderTool() {
    ItemDrag* tool = itemDrag.get();
    const engine::Vec3 at = tool->transform().position();
    // The probe starts at the tool's position, not at the finger, and its zero direction keeps it
    // at that point.
    hit = engine::Physics2D::of(engine()).raycast({at.x, at.y}, {0, 0});
    engine::Collider2D* under = hit.collider.get();
    if (under && &under->gameObject() != &tool->gameObject()) {
        // The sound depends on movement over any collider but the tool's own, while erasing also
        // needs that collider to belong to this object.
        if (deltaPositon.length() > kSoundMove)
            PlaySound();
        else
            PauseSound();
        // UpdateTexture must run before Drawing is set: it reads the flag to tell a new stroke
        // from one to be continued.
        if (&under->gameObject() == &gameObject()) UpdateTexture();
        Drawing = true;
    } else {
        Drawing = false;
        PauseSound();
    }
}

void Erase2D::findTool() {
    const engine::Camera* camera = engine::Camera::main(engine());
    const engine::Input* input = engine().service<engine::Input>();
    if (!camera || !input) return;
    const engine::Vec2 p = input->pointerPosition();
    const engine::Vec3 world = camera->screenToWorld({p.x, p.y, 0});
    for (engine::Collider2D* c :
         engine::Physics2D::of(engine()).overlapCircleAll({world.x, world.y}, kToolSearchRadius)) {
        auto* tool = c->gameObject().getComponent<ItemDrag>();
        // Other draggable items may lie within the radius, so the level type is checked too; the
        // first match wins.
        if (tool && tool->levelType == LevelType::Erase) {
            itemDrag.reset(tool);
            return;
        }
    }
}

void Erase2D::UpdateTexture() {
    engine::Collider2D* collider = hit.collider.get();
    if (!collider || !canvas_.texture()) return;
    const int w = canvas_.width(), h = canvas_.height();
    const engine::Bounds box = collider->bounds();
    // Written as a negated comparison so that a NaN size is rejected along with zero and negative
    // ones, before the divisions below.
    if (!(box.size.x > 0) || !(box.size.y > 0)) return;
    const engine::Vec3 lo = box.min();
    // Stretches the whole texture over the collider's world bounds. With a box 4 units wide and a
    // texture 400 pixels wide, a hit 1 unit from the left edge lands on column 100.
    const PixelPoint pos{
        truncatePixel((hit.point.x - lo.x) * (static_cast<float>(w) / box.size.x)),
        truncatePixel((hit.point.y - lo.y) * (static_cast<float>(h) / box.size.y))};
    // A new stroke starts and ends at the same pixel, which makes a disc; later calls sweep from
    // the previous position, so fast movement leaves no gaps.
    if (!Drawing) lastPos = pos;
    canvas_.eraseCapsule(lastPos, pos, erSize, toPixel(zeroAlpha));
    lastPos = pos;
}

void Erase2D::Check() {
    count = canvas_.erasedFraction();
}

// Leaves count as it was; the next Check gives 1, because the single pixel left is transparent.
void Erase2D::ClearAll() {
    canvas_.clearToOnePixel();
    m_Texture = canvas_.texture();
    showSprite(std::make_shared<engine::Sprite>(m_Texture, engine::IntRect{0, 0, 1, 1},
                                                engine::Vec2{0.5f, 0.5f}));
}

void Erase2D::PlaySound() {
    PlayLoopSound(source.get());
}

void Erase2D::PauseSound() {
    engine::AudioSource* sound = source.get();
    if (SoundManager::IsMuteSound() || !sound || !sound->isPlaying()) return;
    // Each request while the sound plays schedules its own stop; a later play
    // does not cancel the stops already scheduled.
    engine::Ref<engine::AudioSource> held(sound);
    // The callback holds a Ref and tests it again, since the audio source may be gone when the
    // delay ends.
    pauseSound = engine::timer(kSoundStopDelay).subscribe([held](std::int64_t) {
        if (engine::AudioSource* s = held.get()) s->stop();
    });
    pauseSound.addTo(gameObject());
}

void Erase2D::Flash() {
    if (engine::SpriteFlash* flash = flashTool.get()) flash->Flash();
}

void Erase2D::SetMaterial(const engine::Material& material) {
    if (engine::SpriteFlash* flash = flashTool.get()) {
        flash->Stop();
        engine().destroy(*flash);
    }
    // With the reference empty, later calls to Flash do nothing.
    flashTool.reset();
    if (engine::SpriteRenderer* r = spriteRend.get()) r->setMaterial(material);
}

void Erase2D::onDestroy() {
    click.dispose();
}
