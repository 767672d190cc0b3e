/*
 * Trims blanks, checks the sign, then converts, accepting the text only if it is used up: " 12 "
 * gives 12, "12a" and out-of-range numbers give nullopt.
 */
#include "progress/whole_number.h"

#include <cctype>
#include <charconv>

std::optional<int> ParseWholeNumber(std::string_view text) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // std::from_chars takes no '+', so it is removed here; remembering it makes "+-5" fail.
    bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) ||
                          (!plus && text.front() == '-' && text.size() > 1))) {
        return std::nullopt;
    }
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
