#pragma once
// Easing curves: maps a tween's linear progress t (0..1) to the eased progress.
// Every curve returns exactly 0 at t = 0 and exactly 1 at t = 1; back, elastic
// and spring leave 0..1 in between (they overshoot).

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    // A damped spring: rises fast, overshoots by about a fifth and settles on 1.
    Spring,
};

// The ease a tween gets when none is given.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for t; t is clamped to 0..1 first.
float applyEase(Ease ease, float t);

// The name used in asset files: "Linear", "OutBack", "InOutSine", "Spring" …
std::string_view easeName(Ease ease);
// Parses a name as written in asset files. Case and the separators '-', '_' and
// ' ' are ignored, as is a leading "ease" ("out-back", "easeOutBack"); an unknown
// name gives nullopt.
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace engine
