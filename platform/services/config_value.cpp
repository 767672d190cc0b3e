/*
 * Reads configuration text as a number or a truth value, giving nullopt unless the whole trimmed
 * text fits. The numeric readers share the same handling of blanks and a leading plus.
 */
#include "platform/services/config_value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace services {
namespace {

std::string trimmed(const std::string& s) {
    auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto b = std::find_if_not(s.begin(), s.end(), isBlank);
    // For text that is all blanks, b is the end and e the beginning, so the test below yields an
    // empty string.
    auto e = std::find_if_not(s.rbegin(), s.rend(), isBlank).base();
    return b < e ? std::string(b, e) : std::string();
}

// from_chars takes no '+'; a '+' may lead, but not before another sign.
bool dropPlus(std::string& t) {
    if (!t.empty() && t.front() == '+') {
        t.erase(0, 1);
        // "+5" becomes "5", but "+-5" is refused; otherwise it would be read as -5.
        if (!t.empty() && (t.front() == '-' || t.front() == '+')) return false;
    }
    return !t.empty();
}

}  // namespace

std::optional<std::int64_t> ConfigValue::toLong() const {
    std::string t = trimmed(text_);
    if (!dropPlus(t)) return std::nullopt;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Stopping short of the end means trailing text, so "12abc" and "3.5" give nullopt, as does a
    // number beyond 64 bits.
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

std::optional<double> ConfigValue::toDouble() const {
    std::string t = trimmed(text_);
    if (!dropPlus(t)) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars accepts "inf" and "nan"; the finite test keeps them out.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> ConfigValue::toBool() const {
    std::string t = trimmed(text_);
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
    if (t == "false" || t == "0" || t == "no" || t == "off") return false;
    return std::nullopt;
}

}  // namespace services
