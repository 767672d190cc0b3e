/*
 * Keeps typed preferences in a map in memory and announces changes through `changed`. Setters and
 * deletions update the map, mark the store dirty and only then raise the event, so a listener that
 * reads back sees the new state. One shared store serves the whole process and can be swapped for
 * another.
 */
#include "platform/engine/prefs.h"

#include <cstdlib>

namespace engine {

Preferences::Preferences() = default;
Preferences::~Preferences() = default;

std::unique_ptr<Preferences> Preferences::open(const std::filesystem::path& dataDir) {
    // File-backed loading arrives with the durable store; until then the
    // store remembers where it belongs.
    auto store = std::make_unique<Preferences>();
    store->file_ = dataDir / "prefs.json";
    return store;
}

// The stored type must match exactly: a key set with setFloat to 1.0 yields the fallback here, not
// 1.
int Preferences::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return fallback;
}

float Preferences::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return fallback;
}

std::string Preferences::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

void Preferences::setInt(const std::string& key, int value) {
    // Replaces the value together with its type, so a key that held a string now reads as an int
    // only. The event is raised even when the value is unchanged.
    values_[key] = value;
    dirty_ = true;
    changed.invoke({"set", key, PrefValue{value}});
}

void Preferences::setFloat(const std::string& key, float value) {
    values_[key] = value;
    dirty_ = true;
    changed.invoke({"set", key, PrefValue{value}});
}

void Preferences::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_ = true;
    changed.invoke({"set", key, PrefValue{value}});
}

bool Preferences::hasKey(const std::string& key) const { return values_.count(key) > 0; }

void Preferences::deleteKey(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    // Copied before the erase destroys it, because listeners receive the removed value. A missing
    // key returns earlier and raises nothing.
    PrefValue old = it->second;
    values_.erase(it);
    dirty_ = true;
    changed.invoke({"delete", key, old});
}

void Preferences::deleteAll() {
    // Keys are copied first because deleteKey erases from values_, which would invalidate an
    // iterator walking it. Each key raises its own delete event.
    std::vector<std::string> keys;
    for (auto& [k, v] : values_) keys.push_back(k);
    for (auto& k : keys) deleteKey(k);
}

bool Preferences::save() {
    dirty_ = false;
    changed.invoke({"flush", "", std::nullopt});
    return true;
}

namespace {
std::shared_ptr<Preferences>& installed() {
    // Created on first call, so it is ready even during static initialisation elsewhere.
    static std::shared_ptr<Preferences> store = std::make_shared<Preferences>();
    return store;
}
}  // namespace

Preferences& preferences() { return *installed(); }

void installPreferences(std::shared_ptr<Preferences> store) {
    // Null installs an empty store, so preferences() can always dereference. References taken
    // earlier dangle if nobody else owns the old store.
    installed() = store ? std::move(store) : std::make_shared<Preferences>();
}

std::filesystem::path defaultDataDir(const std::string& game) {
    // An empty variable counts as unset. With only HOME=/home/u, game "demo" gives
    // /home/u/.local/share/demo. The path is only built here; no folder is created.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / game;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / game;
    return std::filesystem::current_path() / game;
}

}  // namespace engine
