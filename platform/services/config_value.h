#pragma once
// One remote configuration value: always held as text, read as the type the
// caller needs.

#include <cstdint>
#include <optional>
#include <string>

namespace services {

// Where a value came from: nowhere (empty text), a registered default, or the
// activated fetched set.
enum class ValueSource { Static, Default, Remote };

class ConfigValue {
  public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

    const std::string& text() const { return text_; }
    ValueSource source() const { return source_; }
    // A whole number in decimal (blanks around it and a leading sign allowed).
    std::optional<std::int64_t> toLong() const;
    std::optional<double> toDouble() const;
    // true/false, 1/0, yes/no, on/off in any case.
    std::optional<bool> toBool() const;

  private:
    std::string text_;
    ValueSource source_ = ValueSource::Static;
};

}  // namespace services
