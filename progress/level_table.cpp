/*
 * Builds, orders and looks up the list of level keys. Load fills levelKeys in number order and
 * then has Sort move the keys listed in `sort` to the front. LevelData::Parse reads the separate
 * level-order text but leaves the table alone; SortLevel applies the result. GetLevel turns an
 * index into a key and continues past the end of the list with RandomLevel, or by repeating the
 * list when there is no tail. Load and Sort leave RandomLevel as it is, so a tail built before
 * them keeps the earlier order.
 */
#include "progress/level_table.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/core/json_text.h"
#include "platform/engine/core/log.h"
#include "progress/whole_number.h"

namespace {

// Gives nothing for a float such as 2.0 or for a number that does not fit an int. Unsigned values
// get their own test because the largest ones would turn negative if read as signed: 2147483647
// passes, 2147483648 does not.
std::optional<int> IntMember(const nlohmann::json& v) {
    if (!v.is_number_integer()) return std::nullopt;
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    auto s = v.get<std::int64_t>();
    if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(s);
}

}  // namespace

// Each of the three members may be absent and then keeps its default, so "{}" is accepted, and
// unknown members are ignored. A member of the wrong kind refuses the whole text. The numbers in
// levelIndex are not checked for sign, repeats or a matching level.
std::optional<LevelTable::LevelData> LevelTable::LevelData::Parse(const std::string& text,
                                                                  const std::string& source,
                                                                  std::string& error) {
    auto parsed = engine::parseJsonText(text, source, error);
    if (!parsed) return std::nullopt;
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) {
        error = source + ": must be a JSON object";
        return std::nullopt;
    }
    LevelData out;
    for (const char* name : {"version", "changeNumber"}) {
        auto it = doc.find(name);
        if (it == doc.end()) continue;
        auto n = IntMember(*it);
        if (!n) {
            error = source + ": \"" + name + "\" must be a whole number";
            return std::nullopt;
        }
        (std::string(name) == "version" ? out.version : out.changeNumber) = *n;
    }
    if (auto it = doc.find("levelIndex"); it != doc.end()) {
        if (!it->is_array()) {
            error = source + ": \"levelIndex\" must be an array of level numbers";
            return std::nullopt;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            auto n = IntMember((*it)[i]);
            if (!n) {
                error =
                    source + ": \"levelIndex\"[" + std::to_string(i) + "] must be a whole number";
                return std::nullopt;
            }
            out.levelIndex.push_back(*n);
        }
    }
    return out;
}

std::string LevelTable::GetLevel(int index) const {
    if (index < 0) {
        engine::logError("LevelTable: level index " + std::to_string(index) +
                         " is negative; 0 is used");
        index = 0;
    }
    // The index is 0 or more by now, so the conversion to unsigned cannot wrap.
    auto i = static_cast<std::size_t>(index);
    if (i < levelKeys.size()) return levelKeys[i];
    if (RandomLevel.empty()) {
        if (levelKeys.empty()) {
            engine::logError("LevelTable: the catalogue has no levels");
            return "";
        }
        // Without a tail the list starts over: with 10 keys, index 23 gives levelKeys[3].
        return levelKeys[i % levelKeys.size()];
    }
    // The tail is built from the same keys, so both counts agree; the guard only
    // keeps a hand-made tail of another length inside its bounds.
    std::size_t count = levelKeys.empty() ? RandomLevel.size() : levelKeys.size();
    // With 10 keys and a tail of 10, index 10 gives RandomLevel[0] and index 23 gives
    // RandomLevel[3]; each round past the end repeats the same tail.
    std::size_t j = i % count;
    // With 10 keys but a tail of 4, index 17 makes j 7, which is outside the tail, so 17 % 4 picks
    // RandomLevel[1].
    return j < RandomLevel.size() ? RandomLevel[j] : RandomLevel[i % RandomLevel.size()];
}

void LevelTable::MergeFallback() {
    // Replaces the previous fallback with a copy; later changes to levelKeys do not reach it until
    // the next call.
    fallback = levelKeys;
}

// Compares keys pair by pair and stops at the first match: Level1, Level2, Level1 gives "has
// Duplicate: 0-2". The time grows with the square of the list's length.
std::string LevelTable::GetDuplicate() const {
    for (std::size_t i = 0; i < levelKeys.size(); ++i) {
        for (std::size_t j = i + 1; j < levelKeys.size(); ++j) {
            if (levelKeys[i] == levelKeys[j]) {
                return "has Duplicate: " + std::to_string(i) + "-" + std::to_string(j);
            }
        }
    }
    return "No duplicate";
}

// Reads the whole of `sort` before moving a key, so one bad piece leaves levelKeys as it was. Keys
// that are not named follow in their existing order: "3,1" applied to Level1 to Level4 gives
// Level3, Level1, Level2, Level4.
void LevelTable::Sort() {
    if (sort.empty()) return;
    auto first = sort.find_first_not_of(" \t\r\n");
    auto last = sort.find_last_not_of(" \t\r\n");
    // The trimmed text is written back to the member. `first` is npos when there is nothing but
    // white space, and substr would throw on that position.
    sort = first == std::string::npos ? "" : sort.substr(first, last - first + 1);
    std::vector<int> numbers;
    std::size_t start = 0;
    // Takes one piece more than there are commas, so a trailing comma hands an empty last piece to
    // ParseWholeNumber.
    for (;;) {
        auto comma = sort.find(',', start);
        std::string piece =
            sort.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        auto n = ParseWholeNumber(piece);
        if (!n) {
            engine::logError("LevelTable.sort: \"" + piece +
                             "\" is not a level number; the order is left as it was");
            return;
        }
        numbers.push_back(*n);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::vector<std::string> work = levelKeys;
    // Where the next named key goes: skipped numbers leave no gap at the front.
    std::size_t front = 0;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        std::string key = "Level" + std::to_string(numbers[k]);
        auto it = std::find(work.begin(), work.end(), key);
        if (it == work.end()) {
            engine::logWarning("LevelTable.sort: no " + key + " in the list; skipped");
            continue;
        }
        work.erase(it);
        work.insert(work.begin() + static_cast<std::ptrdiff_t>(front), key);
        engine::log(std::to_string(k) + "-" + std::to_string(numbers[k] - 1));
        ++front;
    }
    levelKeys = std::move(work);
}

void LevelTable::Load(const std::vector<std::string>& levelObjectNames) {
    std::vector<std::pair<int, std::string>> found;
    for (const auto& name : levelObjectNames) {
        std::optional<int> n;
        // rfind from position 0 matches only at the start of the name, and 5 is the length of
        // "Level", so substr cannot start beyond the end.
        if (name.rfind("Level", 0) == 0) n = ParseWholeNumber(std::string_view(name).substr(5));
        if (!n) {
            engine::logWarning("LevelTable.Load: \"" + name +
                               "\" is not named Level + a number; skipped");
            continue;
        }
        // The key is rebuilt from the number, which gives it the exact spelling that Sort searches
        // for.
        found.emplace_back(*n, "Level" + std::to_string(*n));
    }
    // Comparing numbers puts Level2 before Level10; comparing the names as text would reverse
    // them.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The old list goes even when no name qualified, which leaves the table without levels.
    levelKeys.clear();
    for (auto& [n, key] : found) levelKeys.push_back(std::move(key));
    if (!sort.empty()) Sort();
}
