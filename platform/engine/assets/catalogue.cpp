/*
 * Parses the text of catalogue.json into a Catalogue, looks entries up in it, and decides whether
 * a path may be used under the assets folder. That decision has two halves: isSafeRelativePath
 * judges the spelling alone and is applied while parsing, whereas realPathInside asks the file
 * system and follows links. Inside the parser a bad value is reported through ctx.fail, and the
 * code after such a call relies on it not returning. Catalogue::parse catches the resulting
 * AssetError and hands its text to the caller.
 */
#include "platform/engine/assets/catalogue.h"

#include <algorithm>
#include <system_error>

#include "platform/engine/assets/registry.h"

namespace engine {

std::optional<std::filesystem::path> realPathInside(const std::filesystem::path& realRoot,
                                                    std::string_view relative, std::string& why) {
    std::error_code ec;
    // canonical needs the file to exist, so a missing file ends here as an error and not as a path
    // outside the folder.
    std::filesystem::path real = std::filesystem::canonical(realRoot / std::string(relative), ec);
    if (ec) {
        why = ec == std::errc::no_such_file_or_directory ? std::string("file not found")
                                                         : "cannot resolve the path (" + ec.message() + ")";
        return std::nullopt;
    }
    // Compares whole path components, not characters: with the root /data/assets, the file
    // /data/assets2/a.png differs at the third name and is refused, though its text begins with
    // the root's. The form with two end iterators also stops safely when the real path is shorter
    // than the root.
    auto [inRoot, inReal] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    if (inRoot != realRoot.end()) {
        why = "its real location " + real.generic_string() + " is outside the assets folder " +
              realRoot.generic_string();
        return std::nullopt;
    }
    return real;
}

// Gives the form of the root that realPathInside needs. With a link left in the root's own path,
// the resolved files would no longer begin with it and would be refused.
std::filesystem::path resolvedFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(folder, ec);
    return ec ? folder : real;
}

bool isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    // The test is <= so that a trailing slash is caught: for "a/" the second round starts at 2,
    // the size, and finds an empty segment. For "a" the start moves to 2, past the size of 1, and
    // the loop ends.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment) {
            // Where char is signed, bytes from 0x80 up are negative and would count as control
            // characters, which would refuse UTF-8 names.
            auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f || c == '\\' || c == ':') return false;
        }
        start = end + 1;
    }
    return true;
}

bool isSafeKey(std::string_view key) {
    return key.find('/') == std::string_view::npos && isSafeRelativePath(key);
}

// A linear search, so the first of two equal names wins. parse refuses duplicates, but addScene
// does not look for them.
int Catalogue::sceneIndex(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the map itself. Adding other entries leaves it valid, but it must not
// outlive the catalogue.
const CatalogueEntry* Catalogue::key(std::string_view key) const {
    auto it = keys_.find(key);
    return it == keys_.end() ? nullptr : &it->second;
}

const CatalogueEntry* Catalogue::resource(std::string_view path) const {
    auto it = resources_.find(path);
    return it == resources_.end() ? nullptr : &it->second;
}

namespace {

std::string readPath(const Json& value, FieldContext& ctx) {
    std::string path = field::readString(value, ctx);
    if (!isSafeRelativePath(path)) {
        ctx.fail("'" + path + "' is not a relative path inside the assets folder");
    }
    return path;
}

// An entry is either a bare path or an object with a path and an optional kind. The bare form
// "a.png" gives the same result as {"path": "a.png"}, with the kind left empty.
CatalogueEntry readEntry(const Json& value, FieldContext& ctx) {
    if (value.is_string()) return {readPath(value, ctx), {}};
    if (!value.is_object()) {
        ctx.fail(std::string("expected a path or {\"path\": …, \"kind\": …}, got ") +
                 field::kindName(value));
    }
    field::requireMembers(value, ctx, {"path", "kind"});
    CatalogueEntry entry;
    auto path = value.find("path");
    if (path == value.end()) ctx.fail("missing member 'path'");
    {
        auto at = ctx.member("path");
        entry.path = readPath(*path, ctx);
    }
    if (auto kind = value.find("kind"); kind != value.end()) {
        auto at = ctx.member("kind");
        entry.kind = field::readString(*kind, ctx);
    }
    return entry;
}

// The flag picks the rule for member names: a key must be a single segment, while a resource path
// may contain slashes. A missing member leaves the map empty and is no error.
void readEntries(const Json& doc, const char* member, FieldContext& ctx,
                 std::map<std::string, CatalogueEntry, std::less<>>& out, bool keys) {
    auto it = doc.find(member);
    if (it == doc.end()) return;
    auto at = ctx.member(member);
    if (!it->is_object()) ctx.fail(std::string("expected object, got ") + field::kindName(*it));
    for (auto e = it->begin(); e != it->end(); ++e) {
        auto atKey = ctx.member(e.key());
        bool safe = keys ? isSafeKey(e.key()) : isSafeRelativePath(e.key());
        if (!safe) ctx.fail(keys ? "not a plain key name" : "not a relative resource path");
        out[e.key()] = readEntry(e.value(), ctx);
    }
}

}  // namespace

// The catalogue is built in a local object, so a failure halfway drops what was read so far.
// Exceptions other than AssetError pass through to the caller.
std::optional<Catalogue> Catalogue::parse(std::string_view text, const std::string& file,
                                          std::string& error) {
    try {
        Json doc = field::parseDocument(text, file);
        FieldContext ctx(file, ComponentRegistry::global());
        field::requireMembers(doc, ctx,
                              {"scenes", "keys", "keyFolders", "resourceFolder", "resources"});
        Catalogue out;
        if (auto it = doc.find("scenes"); it != doc.end()) {
            auto at = ctx.member("scenes");
            if (!it->is_array())
                ctx.fail(std::string("expected array, got ") + field::kindName(*it));
            for (std::size_t i = 0; i < it->size(); ++i) {
                auto el = ctx.element(i);
                const Json& s = (*it)[i];
                field::requireMembers(s, ctx, {"name", "path"});
                SceneEntry scene;
                auto name = s.find("name");
                auto path = s.find("path");
                // Both members are tested before either iterator is used below.
                if (name == s.end()) ctx.fail("missing member 'name'");
                if (path == s.end()) ctx.fail("missing member 'path'");
                {
                    auto m = ctx.member("name");
                    scene.name = field::readString(*name, ctx);
                    if (scene.name.empty()) ctx.fail("a scene name may not be empty");
                    // Searches the scenes accepted so far; the current one is appended only after
                    // its path has passed too. Appending in file order is what makes the position
                    // the build index.
                    if (out.sceneIndex(scene.name) >= 0)
                        ctx.fail("scene '" + scene.name + "' is listed twice");
                }
                {
                    auto m = ctx.member("path");
                    scene.path = readPath(*path, ctx);
                }
                out.scenes_.push_back(std::move(scene));
            }
        }
        readEntries(doc, "keys", ctx, out.keys_, true);
        readEntries(doc, "resources", ctx, out.resources_, false);
        if (auto it = doc.find("keyFolders"); it != doc.end()) {
            auto at = ctx.member("keyFolders");
            if (!it->is_array())
                ctx.fail(std::string("expected array, got ") + field::kindName(*it));
            for (std::size_t i = 0; i < it->size(); ++i) {
                auto el = ctx.element(i);
                out.keyFolders_.push_back(readPath((*it)[i], ctx));
            }
        }
        // Without this member the folder keeps the default set in the class, "resources".
        if (auto it = doc.find("resourceFolder"); it != doc.end()) {
            auto at = ctx.member("resourceFolder");
            out.resourceFolder_ = readPath(*it, ctx);
        }
        return out;
    } catch (const AssetError& e) {
        error = e.what();
        return std::nullopt;
    }
}

}  // namespace engine
