#pragma once
// Named tween animations authored on objects in asset files and played by id.
//
// A TweenAnimation holds one tween as plain fields. It remembers the state its
// target had when first played (the authored state); every play runs from
// there, so play, rewind and play again repeat the same animation. Several
// components may share an id to animate parts of one popup together; the
// *ById operations reach all of them on an object and its subtree.

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/animation/ease.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/animation/tween.h"

namespace engine {

enum class TweenAnimationKind { Move, LocalMove, Scale, Rotate, LocalRotate, Fade, Color };
std::string_view tweenAnimationKindName(TweenAnimationKind kind);
// "Move", "LocalMove", "Scale", "Rotate", "LocalRotate", "Fade", "Color"; case ignored.
std::optional<TweenAnimationKind> tweenAnimationKindFromName(std::string_view name);

class TweenAnimation : public Component {
public:
    std::string id;
    TweenAnimationKind kind = TweenAnimationKind::Move;
    // Move, LocalMove, Scale: the end; Rotate, LocalRotate: z is the end angle in degrees.
    Vec3 endValue{};
    float endAlpha = 0;                // Fade
    Color endColor = Color::white();  // Color (through the registered colour targets)
    float duration = 1;               // seconds
    float delay = 0;                  // seconds
    Ease ease = kDefaultEase;
    int loops = 1;  // plays; -1 without end
    LoopType loopType = LoopType::Restart;
    bool relative = false;  // the end is an offset from the authored state
    bool from = false;      // runs from the end to the authored state instead
    bool unscaled = false;  // real time, also at time scale 0
    bool autoplay = true;   // plays when the component starts

    // Plays from the start; resumes a paused play. Does nothing while playing or
    // once finished: rewind() or restart() it first.
    void play();
    // Rewinds, then plays.
    void restart();
    // Stops and puts the target back where the animation starts.
    void rewind();
    void pause();
    // Jumps to the end.
    void complete();
    // Stops where it is.
    void stop();
    bool isPlaying() const;
    bool isFinished() const { return finished_; }
    TweenId tween() const { return tween_; }

    // The same on every TweenAnimation with this id on `root` and its subtree,
    // inactive objects included; each returns how many it reached.
    static int playById(GameObject& root, std::string_view id);
    static int restartById(GameObject& root, std::string_view id);
    static int rewindById(GameObject& root, std::string_view id);
    static int pauseById(GameObject& root, std::string_view id);
    static int completeById(GameObject& root, std::string_view id);

    std::string typeName() const override { return "TweenAnimation"; }

protected:
    void start() override;
    void onDestroy() override;

private:
    bool isColour() const { return kind == TweenAnimationKind::Fade || kind == TweenAnimationKind::Color; }
    bool capture();
    TweenValue read() const;
    void write(const TweenValue& v);
    TweenValue endState() const;
    Tween make(const TweenValue& to);

    bool captured_ = false;
    bool finished_ = false;
    TweenValue authored_;
    TweenId tween_;
};

}  // namespace engine
