#pragma once
// Stored preferences: ints, floats and strings by key. Values live in memory;
// save() writes them atomically to the store's file (temporary file, fsync,
// rename, fsync of the folder), keeping the previous good copy beside it. A
// store without a file (tests) keeps everything in memory only. The file
// format is described in prefs.cpp and docs/preferences.md.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/engine/core/event.h"

namespace engine {

// One stored value.
using PrefValue = std::variant<int, float, std::string>;

// What changed, for the trace: action "set", "delete" or "flush".
struct PrefsChange {
    std::string action;
    std::string key;                 // empty for flush
    std::optional<PrefValue> value;  // set: the new value; delete: the old one
};

// Where open() found the values it started with.
enum class PrefsSource {
    Memory,    // no file behind the store
    Fresh,     // neither the main file nor its backup exists (first run)
    Main,      // the main file
    Backup,    // the previous copy, because the main file was missing or unreadable
    Defaults,  // both were unreadable (or the folder could not be made): started empty
};

// How open() may treat the data folder.
enum class PrefsAccess {
    ReadWrite,  // the game's store: tidies the folder and saves
    ReadOnly,   // for looking only: nothing on disk is created, moved or removed
};

class Preferences {
public:
    // A store with no file behind it.
    Preferences();
    // Opens the store kept in `dataDir` (created if missing). A main file that
    // cannot be read is moved aside with a logged error and the previous copy
    // is used; only when both are unreadable does it start empty. ReadOnly
    // reads the same way but changes nothing on disk, and cannot save.
    static std::unique_ptr<Preferences> open(const std::filesystem::path& dataDir,
                                             PrefsAccess access = PrefsAccess::ReadWrite);
    ~Preferences();

    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes unsaved changes to disk now; returns false (with a logged error) if
    // the write failed, in which case the changes stay pending. A failure that
    // repeats is logged once, and saving that works again says so once. A
    // previous copy that cannot be kept does not stop the main file's save.
    bool save();
    // Between the two, save() does all but the writing (its flush is still
    // told to `changed`), and releaseSaves() writes whatever is unsaved in one
    // go, telling no one. For the quit, where each handler saves on its own.
    void holdSaves() { held_ = true; }
    bool releaseSaves();
    // True when there are changes not yet on disk.
    bool dirty() const { return dirty_; }
    const std::map<std::string, PrefValue>& values() const { return values_; }
    const std::filesystem::path& file() const { return file_; }
    // The previous good copy of file(), kept beside it.
    std::filesystem::path backupFile() const;
    PrefsSource loadedFrom() const { return source_; }
    // The error open() logged about the files it could not read; empty when none.
    const std::string& openError() const { return openError_; }

    // Raised on the main thread after every set, delete and flush.
    Event<const PrefsChange&> changed;

private:
    bool writeToDisk(const std::string& text, std::string& error);
    // The writing part of save(): false when the write failed.
    bool writePending();

    std::map<std::string, PrefValue> values_;
    std::filesystem::path file_;
    // The bytes of the good main file now on disk, if there is one; it becomes
    // the backup when the next save replaces it.
    std::optional<std::string> mainText_;
    PrefsSource source_ = PrefsSource::Memory;
    std::string openError_;
    bool readOnly_ = false;
    bool dirty_ = false;
    bool held_ = false;
    bool heldChanges_ = false;  // saved while held, not yet written
    // A failure already reported: it is said once, and once more when it clears.
    bool saveFailing_ = false;
    bool backupFailing_ = false;
};

// The store the game reads and writes (installed at start-up). Until one is
// installed, an in-memory store serves.
Preferences& preferences();
void installPreferences(std::shared_ptr<Preferences> store);

// The per-user data folder: $XDG_DATA_HOME/<game>, else ~/.local/share/<game>.
std::filesystem::path defaultDataDir(const std::string& game);

}  // namespace engine
