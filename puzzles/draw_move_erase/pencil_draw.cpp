/*
 * Plays one trace as a single tween sequence: Draw() copies the point positions, starts the
 * looping sound and queues the moves, and finish() at the end stops the sound and sends out the
 * results.
 */
#include "puzzles/draw_move_erase/pencil_draw.h"

#include "audio/sound_manager.h"
#include "audio/vibrate_manager.h"
#include "levelflow/game_manager.h"
#include "platform/engine/animation/tween.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/trail_renderer.h"
#include "puzzles/draw_move_erase/loop_sound.h"

namespace {

engine::Vec3 flat(engine::Vec3 p) {
    return {p.x, p.y, 0};
}

}  // namespace

void PencilDraw::awake() {
    if (GameManager* game = GameManager::Instance()) source = game->eraserSound;
}

void PencilDraw::Draw() {
    // Empty references are skipped, and positions are read once, so moving a point later does not
    // bend a running trace.
    std::vector<engine::Vec3> path;
    for (auto& point : movePoints)
        if (engine::GameObject* p = point.get()) path.push_back(flat(p->transform().position()));
    if (path.empty()) {
        engine::logError("PencilDraw on \"" + gameObject().name() + "\": no movePoints to trace");
        return;
    }
    const std::size_t n = path.size();
    engine::Tweens& tweens = engine::Tweens::of(engine());
    engine::Sequence sequence = tweens.sequence(gameObject());

    // The jump comes before Clear(), so no line is left from the pencil's earlier place to the
    // first point.
    transform().setPosition(path[0]);
    if (auto* trail = getComponent<engine::TrailRenderer>()) trail->Clear();
    gameObject().setActive(true);
    PlaySound();

    sequence.appendInterval(kPause);
    // Five points give 0.4 s a move; four moves take 1.6 s, 2.1 s with both pauses. A single point
    // gives just the pauses.
    const float segment = 2.0f / static_cast<float>(n);
    for (std::size_t i = 1; i < path.size(); ++i)
        sequence.append(tweens.move(gameObject(), path[i], segment));
    sequence.appendInterval(kPause);
    engine::Ref<PencilDraw> self(this);
    // The pencil is looked up again when the callback runs and may be gone by then.
    sequence.appendCallback([self] {
        if (PencilDraw* pencil = self.get()) pencil->finish();
    });
}

void PencilDraw::finish() {
    PauseSound();
    if (VibrateManager* vibrate = VibrateManager::Instance())
        vibrate->Haptic(services::HapticType::SoftImpact);
    onComplete.invoke();
    ::PlaySound* win = playSoundWin.get();
    SoundManager* sound = SoundManager::Instance();
    if (win && win->audio && sound) sound->PlayOneShot(win->audio);
}

void PencilDraw::PlaySound() {
    PlayLoopSound(source.get());
}

void PencilDraw::PauseSound() {
    PauseLoopSound(source.get());
}
