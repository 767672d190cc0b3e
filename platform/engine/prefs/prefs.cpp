#include "platform/engine/prefs/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "platform/engine/core/json_text.h"
#include "platform/engine/core/log.h"

// File format (prefs.json, UTF-8 JSON):
//
//   {
//     "format": 1,
//     "values": {
//       "CurrentLevel": {"int": 12},
//       "music": {"float": 0.75},
//       "LevelBonusSave": {"string": "{\"levelBonusSaveInfos\":[]}"}
//     }
//   }
//
// Every value is an object with exactly one member whose name is its type, so
// an int 1 and a float 1 stay distinct:
//   "int"         a JSON integer in the 32-bit range;
//   "float"       a JSON number, or "inf", "-inf", or "nan:" + the 8 hex digits
//                 of the bit pattern. Finite floats are written through double
//                 with the shortest text that reads back to the same double,
//                 so every value returns bit for bit;
//   "string"      a JSON string;
//   "string_hex"  a string that is not valid UTF-8 (JSON cannot hold it), as
//                 lower-case hex of its bytes.
// Anything else (another type, a second member, an unknown format number) makes
// the whole file unreadable: we never load half a file.
//
// Beside it live prefs.json.bak (the previous good main file), prefs.json.tmp
// and prefs.json.bak.tmp (written, synced, then renamed into place; a leftover
// one is an interrupted save and is removed on open) and prefs.json.corrupt
// (the last main file that could not be read, kept for inspection). A folder
// found at one of these names is moved to <name>.aside (or .aside1, ...).

namespace engine {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kFormat = 1;
// Far beyond any real store; a bigger file is damage, not preferences.
constexpr std::size_t kMaxFileBytes = 16u << 20;

std::string errnoText(int e) { return std::generic_category().message(e); }

fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

// --- disk ------------------------------------------------------------------

enum class ReadStatus { Ok, Missing, Failed };

ReadStatus readWholeFile(const fs::path& path, std::string& out, std::string& error) {
    // Looked at before it is opened: opening a FIFO would wait for a writer for ever.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        error = "cannot look at it: " + errnoText(errno);
        return ReadStatus::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "it is not a regular file";
        return ReadStatus::Failed;
    }
    // Without blocking, should something else take its place in the meantime.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        error = "cannot open it: " + errnoText(errno);
        return ReadStatus::Failed;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "it is not a regular file";
        return ReadStatus::Failed;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        error = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return ReadStatus::Failed;
    }
    out.clear();
    char buffer[16384];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot read it: " + errnoText(errno);
            ::close(fd);
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > kMaxFileBytes) {
            ::close(fd);
            error = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
            return ReadStatus::Failed;
        }
    }
    ::close(fd);
    return ReadStatus::Ok;
}

// A folder where one of our files belongs (nothing of ours is a folder) is
// moved aside under a free name, with one error line; its contents are kept.
// Anything else at the name is left to the caller. False when it stays.
bool clearTheWay(const fs::path& path, std::string& error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return true;
    int why = EEXIST;  // every free name taken
    for (int n = 0; n < 100; ++n) {
        fs::path aside = withSuffix(path, ".aside");
        if (n > 0) aside += std::to_string(n);
        if (::lstat(aside.c_str(), &st) == 0 || errno != ENOENT) continue;
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            why = errno;
            break;
        }
        logError("preferences: " + path.string() + " is a folder in the way of saving; moved it to " +
                 aside.string());
        return true;
    }
    error = "the folder " + path.string() + " is in the way and cannot be moved aside: " + errnoText(why);
    return false;
}

// Writes `text` to a new file at `path` and syncs it to the device. Whatever
// else is at that name (an earlier temporary file, a link, a FIFO) is removed
// first, so that nothing is written through it and nothing waits on it.
bool writeSynced(const fs::path& path, const std::string& text, std::string& error) {
    if (!clearTheWay(path, error)) return false;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        error = "cannot remove the old " + path.string() + ": " + errnoText(errno);
        return false;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + path.string() + ": " + errnoText(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot write " + path.string() + ": " + errnoText(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        error = "cannot sync " + path.string() + ": " + errnoText(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = "cannot close " + path.string() + ": " + errnoText(errno);
        return false;
    }
    return true;
}

// Atomically puts `text` at `target` by way of `temp` in the same folder.
bool replaceSynced(const fs::path& temp, const fs::path& target, const std::string& text,
                   std::string& error) {
    if (!writeSynced(temp, text, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (!clearTheWay(target, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = "cannot rename " + temp.string() + " to " + target.string() + ": " + errnoText(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool syncFolder(const fs::path& folder, std::string& error) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open folder " + folder.string() + ": " + errnoText(errno);
        return false;
    }
    int rc = ::fsync(fd);
    int e = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the renames are then as durable as they get.
    if (rc != 0 && e != EINVAL && e != ENOTSUP) {
        error = "cannot sync folder " + folder.string() + ": " + errnoText(e);
        return false;
    }
    return true;
}

// --- text form -------------------------------------------------------------

std::string toHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool fromHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

bool isValidUtf8(const std::string& s) {
    try {
        (void)json(s).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

json floatToJson(float f) {
    if (std::isfinite(f)) return json(static_cast<double>(f));
    if (std::isinf(f)) return json(f > 0 ? "inf" : "-inf");
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    char text[16];
    std::snprintf(text, sizeof text, "nan:%08x", static_cast<unsigned>(bits));
    return json(text);
}

bool floatFromJson(const json& j, float& out) {
    if (j.is_number()) {
        double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
        out = static_cast<float>(d);
        return true;
    }
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    if (s == "inf") out = std::numeric_limits<float>::infinity();
    else if (s == "-inf") out = -std::numeric_limits<float>::infinity();
    else if (s == "nan") out = std::numeric_limits<float>::quiet_NaN();
    else if (s.size() == 12 && s.compare(0, 4, "nan:") == 0) {
        std::string raw;
        if (!fromHex(s.substr(4), raw)) return false;
        std::uint32_t bits = 0;
        for (unsigned char c : raw) bits = bits << 8 | c;
        std::memcpy(&out, &bits, sizeof out);
        if (!std::isnan(out)) return false;
    } else {
        return false;
    }
    return true;
}

std::string quoted(const std::string& key) {
    return isValidUtf8(key) ? json(key).dump() : "\"" + toHex(key) + "\" (hex)";
}

std::string serialize(const std::map<std::string, PrefValue>& values) {
    json entries = json::object();
    for (const auto& [key, value] : values) {
        if (!isValidUtf8(key)) {
            // Keys are names from our own code; one that JSON cannot hold is a bug, not data.
            logError("preferences: key " + quoted(key) + " is not valid UTF-8 and is not saved");
            continue;
        }
        json entry = json::object();
        if (auto* i = std::get_if<int>(&value)) entry["int"] = *i;
        else if (auto* f = std::get_if<float>(&value)) entry["float"] = floatToJson(*f);
        else {
            const auto& s = std::get<std::string>(value);
            if (isValidUtf8(s)) entry["string"] = s;
            else entry["string_hex"] = toHex(s);
        }
        entries[key] = std::move(entry);
    }
    json root = json::object();
    root["format"] = kFormat;
    root["values"] = std::move(entries);
    return root.dump(2) + "\n";
}

// Reads the whole file or nothing; `error` says what is wrong and where.
bool parse(const std::string& text, std::map<std::string, PrefValue>& out, std::string& error) {
    if (text.empty()) {
        error = "the file is empty";
        return false;
    }
    json root;
    try {
        JsonTextError bad;
        auto parsed = parseJsonText(text, bad);
        if (!parsed) {
            error = "not valid JSON " + bad.text();
            return false;
        }
        root = std::move(*parsed);
    } catch (const std::exception& e) {
        error = std::string("cannot be parsed: ") + e.what();
        return false;
    }
    if (!root.is_object()) {
        error = "the top level is not an object";
        return false;
    }
    auto format = root.find("format");
    if (format == root.end() || !format->is_number_integer() || format->get<std::int64_t>() != kFormat) {
        error = "field \"format\" is missing or not " + std::to_string(kFormat);
        return false;
    }
    auto values = root.find("values");
    if (values == root.end() || !values->is_object()) {
        error = "field \"values\" is missing or not an object";
        return false;
    }
    std::map<std::string, PrefValue> result;
    for (auto it = values->begin(); it != values->end(); ++it) {
        const json& entry = it.value();
        const std::string field = "field \"values\"." + quoted(it.key());
        if (!entry.is_object() || entry.size() != 1) {
            error = field + " is not an object with exactly one of \"int\", \"float\", \"string\", \"string_hex\"";
            return false;
        }
        const std::string& type = entry.begin().key();
        const json& v = entry.begin().value();
        if (type == "int") {
            bool ok = false;
            if (v.is_number_integer()) {
                if (v.is_number_unsigned()) {
                    ok = v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
                } else {
                    auto n = v.get<std::int64_t>();
                    ok = n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
                }
            }
            if (!ok) {
                error = field + ".\"int\" is not a 32-bit integer";
                return false;
            }
            result[it.key()] = static_cast<int>(v.get<std::int64_t>());
        } else if (type == "float") {
            float f;
            if (!floatFromJson(v, f)) {
                error = field + ".\"float\" is not a float";
                return false;
            }
            result[it.key()] = f;
        } else if (type == "string") {
            if (!v.is_string()) {
                error = field + ".\"string\" is not a string";
                return false;
            }
            result[it.key()] = v.get<std::string>();
        } else if (type == "string_hex") {
            std::string bytes;
            if (!v.is_string() || !fromHex(v.get_ref<const std::string&>(), bytes)) {
                error = field + ".\"string_hex\" is not a hex string";
                return false;
            }
            result[it.key()] = std::move(bytes);
        } else {
            error = field + " has unknown type " + quoted(type);
            return false;
        }
    }
    out = std::move(result);
    return true;
}

// Reads and parses one file; Missing leaves `error` empty.
ReadStatus load(const fs::path& path, std::string& text, std::map<std::string, PrefValue>& values,
                std::string& error) {
    ReadStatus status = readWholeFile(path, text, error);
    if (status != ReadStatus::Ok) return status;
    return parse(text, values, error) ? ReadStatus::Ok : ReadStatus::Failed;
}

}  // namespace

Preferences::Preferences() = default;
Preferences::~Preferences() = default;

std::filesystem::path Preferences::backupFile() const {
    return file_.empty() ? file_ : withSuffix(file_, ".bak");
}

std::unique_ptr<Preferences> Preferences::open(const std::filesystem::path& dataDir, PrefsAccess access) {
    auto store = std::make_unique<Preferences>();
    store->file_ = dataDir / "prefs.json";
    store->readOnly_ = access == PrefsAccess::ReadOnly;
    const bool tidy = !store->readOnly_;
    const fs::path mainFile = store->file_;
    const fs::path backup = store->backupFile();
    auto fail = [&store](const std::string& problem) {
        logError(problem);
        store->openError_ = problem;
    };

    std::error_code ec;
    if (tidy) {
        fs::create_directories(dataDir, ec);
    } else if (!fs::exists(dataDir, ec) && !ec) {
        // Nothing stored yet; looking makes no folder.
        store->source_ = PrefsSource::Fresh;
        return store;
    }
    if (ec || !fs::is_directory(dataDir, ec)) {
        fail("preferences: cannot " + std::string(tidy ? "create" : "read") + " the folder " + dataDir.string() +
             ": " + (ec ? ec.message() : std::string("a file is in the way")) + "; starting from defaults" +
             (tidy ? ", nothing will be saved" : ""));
        store->source_ = PrefsSource::Defaults;
        return store;
    }
    if (tidy) {
        // Leftovers of a save that was interrupted; the files they were meant to
        // replace are still whole.
        fs::remove(withSuffix(mainFile, ".tmp"), ec);
        fs::remove(withSuffix(backup, ".tmp"), ec);
    }

    std::string text, mainError;
    ReadStatus mainStatus = load(mainFile, text, store->values_, mainError);
    if (mainStatus == ReadStatus::Ok) {
        store->mainText_ = std::move(text);
        store->source_ = PrefsSource::Main;
        return store;
    }

    std::string problem;
    if (mainStatus == ReadStatus::Failed) {
        problem = "preferences: " + mainFile.string() + " is unreadable (" + mainError + ")";
        if (tidy) {
            const fs::path aside = withSuffix(mainFile, ".corrupt");
            if (::rename(mainFile.c_str(), aside.c_str()) == 0) problem += "; moved it to " + aside.string();
            else problem += "; could not move it aside (" + errnoText(errno) + ")";
        }
    }

    std::string backupError;
    std::map<std::string, PrefValue> restored;
    ReadStatus backupStatus = load(backup, text, restored, backupError);
    if (backupStatus == ReadStatus::Ok) {
        store->values_ = std::move(restored);
        store->source_ = PrefsSource::Backup;
        // The next save writes a main file again.
        store->dirty_ = true;
        if (!problem.empty()) fail(problem + "; using the previous copy " + backup.string());
        else log("preferences: " + mainFile.string() + " is missing; using the previous copy " + backup.string());
        return store;
    }
    if (backupStatus == ReadStatus::Missing && problem.empty()) {
        store->source_ = PrefsSource::Fresh;
        return store;
    }
    if (problem.empty()) problem = "preferences: " + mainFile.string() + " is missing";
    if (backupStatus == ReadStatus::Missing) problem += "; there is no previous copy " + backup.string();
    else problem += "; the previous copy " + backup.string() + " is unreadable too (" + backupError + ")";
    fail(problem + "; starting from defaults");
    store->source_ = PrefsSource::Defaults;
    return store;
}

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
    PrefValue old = it->second;
    values_.erase(it);
    dirty_ = true;
    changed.invoke({"delete", key, old});
}

void Preferences::deleteAll() {
    std::vector<std::string> keys;
    for (auto& [k, v] : values_) keys.push_back(k);
    for (auto& k : keys) deleteKey(k);
}

bool Preferences::writeToDisk(const std::string& text, std::string& error) {
    const fs::path folder = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
    const fs::path backup = backupFile();
    // Backup first: once the main file is replaced, the old one is already safe.
    // Each rename is atomic, so at any moment both names hold a whole file.
    // A backup that cannot be written does not hold up the save: the progress
    // itself matters more than its spare copy.
    std::string backupError;
    const bool backedUp = !mainText_ || replaceSynced(withSuffix(backup, ".tmp"), backup, *mainText_, backupError);
    if (!replaceSynced(withSuffix(file_, ".tmp"), file_, text, error)) return false;
    // One folder sync makes both renames durable; if the device loses power
    // before it, each name still holds a good (older) file.
    if (!syncFolder(folder, error)) return false;
    if (!backedUp && !backupFailing_) {
        logError("preferences: could not keep the previous copy " + backup.string() + ": " + backupError +
                 "; saved " + file_.string() + " without it (not reported again until it works)");
    } else if (backedUp && mainText_ && backupFailing_) {
        log("preferences: the previous copy " + backup.string() + " is kept again");
    }
    if (mainText_) backupFailing_ = !backedUp;
    return true;
}

bool Preferences::save() {
    if (readOnly_) {
        logError("preferences: " + file_.string() + " was opened for reading only; nothing is saved");
        return false;
    }
    if (held_) {
        heldChanges_ = heldChanges_ || dirty_;
        dirty_ = false;
        changed.invoke({"flush", "", std::nullopt});
        return true;
    }
    if (!writePending()) return false;
    changed.invoke({"flush", "", std::nullopt});
    return true;
}

bool Preferences::releaseSaves() {
    held_ = false;
    if (readOnly_) return true;
    dirty_ = dirty_ || heldChanges_;
    heldChanges_ = false;
    return writePending();
}

bool Preferences::writePending() {
    if (dirty_ && !file_.empty()) {
        std::string text = serialize(values_);
        // Same bytes as on disk: nothing to write, and the backup stays one step back.
        if (!mainText_ || *mainText_ != text) {
            std::string error;
            if (!writeToDisk(text, error)) {
                // Saves are retried every few seconds; one line says it until it works again.
                if (!saveFailing_)
                    logError("preferences: could not save " + file_.string() + ": " + error +
                             "; the changes are kept and saving is retried (not reported again until it works)");
                saveFailing_ = true;
                return false;
            }
            if (saveFailing_) log("preferences: saving works again; " + file_.string() + " is up to date");
            saveFailing_ = false;
            mainText_ = std::move(text);
        }
    }
    dirty_ = false;
    return true;
}

namespace {
std::shared_ptr<Preferences>& installed() {
    static std::shared_ptr<Preferences> store = std::make_shared<Preferences>();
    return store;
}
}  // namespace

Preferences& preferences() { return *installed(); }

void installPreferences(std::shared_ptr<Preferences> store) {
    installed() = store ? std::move(store) : std::make_shared<Preferences>();
}

std::filesystem::path defaultDataDir(const std::string& game) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / game;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / game;
    return std::filesystem::current_path() / game;
}

}  // namespace engine
