#pragma once
// The assets folder's table of contents (catalogue.json): the scenes of the
// build in order, asset keys and resource paths with the files they name, and
// the folders searched for keys and resources that are not listed.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct CatalogueEntry {
    std::string path;  // relative to the assets folder, '/'-separated
    std::string kind;  // empty: chosen by the file's extension
};

struct SceneEntry {
    std::string name;
    std::string path;
};

class Catalogue {
public:
    static constexpr const char* kFileName = "catalogue.json";

    // Reads catalogue text; on bad data returns nothing and sets `error`, which
    // names `file` and the field.
    static std::optional<Catalogue> parse(std::string_view text, const std::string& file,
                                          std::string& error);

    // Listed entries, or null.
    const CatalogueEntry* key(std::string_view key) const;
    const CatalogueEntry* resource(std::string_view path) const;
    // Every listed entry, by key or resource path.
    const std::map<std::string, CatalogueEntry, std::less<>>& keys() const { return keys_; }
    const std::map<std::string, CatalogueEntry, std::less<>>& resources() const { return resources_; }
    // Folders where a key K is looked up as K plus a known extension, in order.
    const std::vector<std::string>& keyFolders() const { return keyFolders_; }
    // Folder where a resource path P is looked up as P plus a known extension.
    const std::string& resourceFolder() const { return resourceFolder_; }
    // The build list: a scene's build index is its position.
    const std::vector<SceneEntry>& scenes() const { return scenes_; }
    // Build index of a scene by name, or -1.
    int sceneIndex(std::string_view name) const;

    // For catalogues made in code (tests, tools). Paths must be safe relative paths.
    void addKey(const std::string& key, CatalogueEntry entry) { keys_[key] = std::move(entry); }
    void addResource(const std::string& path, CatalogueEntry entry) {
        resources_[path] = std::move(entry);
    }
    void addKeyFolder(const std::string& folder) { keyFolders_.push_back(folder); }
    void setResourceFolder(const std::string& folder) { resourceFolder_ = folder; }
    void addScene(SceneEntry scene) { scenes_.push_back(std::move(scene)); }

private:
    std::map<std::string, CatalogueEntry, std::less<>> keys_;
    std::map<std::string, CatalogueEntry, std::less<>> resources_;
    std::vector<std::string> keyFolders_;
    std::string resourceFolder_ = "resources";
    std::vector<SceneEntry> scenes_;
};

// A '/'-separated path that stays inside the folder it is read from: not empty,
// not absolute, no "." or ".." or empty segments, no backslashes, colons or
// control characters.
bool isSafeRelativePath(std::string_view path);
// A key that can name a file in a folder: one safe path segment.
bool isSafeKey(std::string_view key);

// Where `relative` under the assets folder `realRoot` (already resolved, as
// by std::filesystem::canonical) really is, every link followed. Nothing, with
// `why` set, when there is no such file or its real location is outside the
// folder: a link inside the folder may point anywhere inside it, never out.
std::optional<std::filesystem::path> realPathInside(const std::filesystem::path& realRoot,
                                                    std::string_view relative, std::string& why);
// `folder` resolved, or as given when it cannot be (it then holds no files).
std::filesystem::path resolvedFolder(const std::filesystem::path& folder);

}  // namespace engine
