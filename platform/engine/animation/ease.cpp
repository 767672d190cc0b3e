#include "platform/engine/animation/ease.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/engine/core/math.h"

namespace engine {

namespace {

// Robert Penner's easing equations, written from their definitions. The "in"
// curve of a family is f(t); "out" is 1 - f(1 - t); "in-out" runs "in" over the
// first half and "out" over the second.

constexpr float kBack = 1.70158f;            // overshoot of about 10%
constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot over half the time
constexpr float kElasticPeriod = 0.3f;        // amplitude 1
constexpr float kElasticInOutPeriod = 0.45f;  // 0.3 × 1.5

float power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

float inPow(float t, int n) { return power(t, n); }
float outPow(float t, int n) { return 1 - power(1 - t, n); }
float inOutPow(float t, int n) {
    // 2^(n-1) t^n on the first half; its mirror on the second.
    return t < 0.5f ? power(2, n - 1) * power(t, n) : 1 - power(-2 * t + 2, n) / 2;
}

float outBounce(float t) {
    // Four parabolic arcs, each 1/4 of the previous height.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float inElastic(float t, float period) {
    // A sine of the given period under an exponentially growing envelope; the
    // phase shift period/4 makes it pass through 1 at t = 1.
    float s = period / 4;
    return -std::pow(2.0f, 10 * (t - 1)) * std::sin((t - 1 - s) * 2 * kPi / period);
}

float spring(float t) {
    // 1 minus a decaying cosine, damped further by (1 - t) so it lands on 1.
    return 1 - (1 - t) * std::exp(-4 * t) * std::cos(3 * kPi * t);
}

float evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return inPow(t, 2);
        case Ease::OutQuad: return outPow(t, 2);
        case Ease::InOutQuad: return inOutPow(t, 2);
        case Ease::InCubic: return inPow(t, 3);
        case Ease::OutCubic: return outPow(t, 3);
        case Ease::InOutCubic: return inOutPow(t, 3);
        case Ease::InQuart: return inPow(t, 4);
        case Ease::OutQuart: return outPow(t, 4);
        case Ease::InOutQuart: return inOutPow(t, 4);
        case Ease::InQuint: return inPow(t, 5);
        case Ease::OutQuint: return outPow(t, 5);
        case Ease::InOutQuint: return inOutPow(t, 5);
        case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            constexpr float c = kBackInOut;
            if (t < 0.5f) {
                float u = 2 * t;
                return u * u * ((c + 1) * u - c) / 2;
            }
            float u = 2 * t - 2;
            return (u * u * ((c + 1) * u + c) + 2) / 2;
        }
        case Ease::InElastic: return inElastic(t, kElasticPeriod);
        case Ease::OutElastic: return 1 - inElastic(1 - t, kElasticPeriod);
        case Ease::InOutElastic:
            return t < 0.5f ? inElastic(2 * t, kElasticInOutPeriod) / 2
                            : 1 - inElastic(2 - 2 * t, kElasticInOutPeriod) / 2;
        case Ease::InBounce: return 1 - outBounce(1 - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
        case Ease::Spring: return spring(t);
    }
    return t;
}

constexpr std::array<std::string_view, static_cast<std::size_t>(Ease::Spring) + 1> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
    "Spring",
};

std::string fold(std::string_view name) {
    std::string out;
    for (char ch : name) {
        if (ch == '-' || ch == '_' || ch == ' ') continue;
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    return out;
}

}  // namespace

float applyEase(Ease ease, float t) {
    // The exact ends matter: a finished tween must land on its end value.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return evaluate(ease, t);
}

std::string_view easeName(Ease ease) {
    auto i = static_cast<std::size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

std::optional<Ease> easeFromName(std::string_view name) {
    std::string key = fold(name);
    if (key.size() > 4 && key.starts_with("ease")) key.erase(0, 4);
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (fold(kNames[i]) == key) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace engine
