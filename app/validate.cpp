/*
 * Reads the game's asset files without playing, and prints one line per error. validateAssets
 * loads the settings, sets up an engine with media and registered components, opens the assets and
 * runs a Validator over them. The Validator first maps each file to a kind, from the catalogue or
 * else from its place in the folders, and then sends each to the check for that kind. Levels and
 * scripts are also matched against each other, which is why collecting must finish before checking
 * starts. Errors logged along the way join the report, and the status is 0, 2 for unreadable
 * settings or 4 for errors.
 */
#include "app/validate.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/level_files.h"
#include "app/registration.h"
#include "audio/sound_asset.h"
#include "levelflow/level_base.h"
#include "platform/engine/animation/skeleton_data.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/settings.h"
#include "platform/engine/render/sprite_desc.h"
#include "platform/engine/script/script.h"
#include "platform/media/sdl_media_source.h"
#include "progress/level_bonus_database.h"
#include "progress/localize_manager.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The folders whose files are read as one kind (unless the catalogue lists
// the file with a kind of its own).
constexpr const char* kSceneFolder = "scenes";
constexpr const char* kSkeletonFolder = "skeletons";
constexpr const char* kSoundFolder = "sounds";
constexpr const char* kTextFolder = "texts";
// Read here rather than by an asset loader.
constexpr const char* kSkeletonKind = "skeleton";
constexpr const char* kLevelTextKind = "leveltexts";
constexpr const char* kScriptKind = "script";
// A level still loads as an object template; this separate kind only routes it to checkLevel for
// the extra tests.
constexpr const char* kLevelKind = "level";

// The slash must follow the folder name directly, so scenes2/a.json is not under scenes. An empty
// folder matches nothing.
bool under(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() &&
           path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

std::string extensionOf(const std::string& path) {
    return fs::path(path).extension().string();
}

// Whether the registered component type `name` is built on LevelBase (its
// registration throws a pointer of its type, which a LevelBase* handler
// catches exactly when it derives from LevelBase).
bool isLevelType(const std::string& name) {
    const engine::detail::TypeInfo* type = engine::ComponentRegistry::global().type(name);
    // A name that is not registered, or a type without this hook, counts as no level type.
    if (!type || !type->throwPointer) return false;
    // Inheritance is tested with only a type name in hand: a catch clause converts a derived
    // pointer to its base. The catch-all takes pointers of unrelated types, so nothing escapes to
    // the caller.
    try {
        type->throwPointer();
    } catch (LevelBase*) {
        return true;
    } catch (...) {
    }
    return false;
}

// Meant for one run: the maps and lists are filled and never cleared. The Assets object is held by
// reference and must outlive the validator.
class Validator {
public:
    Validator(engine::Assets& assets, std::shared_ptr<engine::MediaSource> media)
        : assets_(assets), media_(std::move(media)) {}

    std::vector<std::string> run() {
        // Completes levels_ and scripts_ first, because checkScript looks up both.
        collect();
        for (const auto& [path, kind] : files_) check(path, kind);
        // Errors found while collecting come in directory order and ahead of the others; sorting
        // the texts makes the report repeatable.
        std::sort(errors_.begin(), errors_.end());
        return errors_;
    }

private:
    std::string shown(const std::string& path) const { return assets_.displayName(path); }
    void error(std::string text) { errors_.push_back(std::move(text)); }

    // Every file to read, with the kind to read it as.
    void collect() {
        const engine::Catalogue& catalogue = assets_.catalogue();
        // Paths the catalogue names. The folder walk skips them, so the kind the catalogue gives
        // wins over the one their folder would suggest.
        std::set<std::string> listed;
        for (const engine::SceneEntry& scene : catalogue.scenes()) {
            files_[scene.path] = engine::ObjectTemplate::kSceneKind;
            listed.insert(scene.path);
        }
        for (const auto* entries : {&catalogue.keys(), &catalogue.resources()})
            for (const auto& [name, entry] : *entries) {
                files_[entry.path] = entry.kind;
                listed.insert(entry.path);
            }

        const fs::path root = assets_.root();
        std::error_code ec;
        // The error_code forms keep a failed listing from throwing. The walk stops there, one
        // error is added after the loop, and the files gathered so far are still checked. Linked
        // folders are not entered, which is the iterator's default.
        for (auto it = fs::recursive_directory_iterator(root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            // Relative to the root and with forward slashes on every platform, as the path tests
            // in under and kindOf expect.
            const std::string path = fs::relative(it->path(), root, ec).generic_string();
            if (path.empty() || path == engine::Catalogue::kFileName || listed.count(path))
                continue;
            // More than a lookup: kindOf also records levels and scripts and may add an error, so
            // it is called once per file.
            const std::string kind = kindOf(path);
            if (!kind.empty()) files_[path] = kind;
        }
        if (ec) error(shown("") + ": cannot list the folder: " + ec.message());
    }

    // The kind a file is read as by where it is, or "" for one no reader takes.
    std::string kindOf(const std::string& path) {
        const engine::Catalogue& catalogue = assets_.catalogue();
        const std::string ext = extensionOf(path);
        for (const std::string& folder : catalogue.keyFolders()) {
            // Only files directly inside a key folder count. With the folder levels,
            // levels/Level2.json is classified here, while levels/old/Level2.json goes on to the
            // rules below.
            if (!under(path, folder) || path.find('/', folder.size() + 1) != std::string::npos)
                continue;
            const KeyFolderFile file = classifyKeyFolderFile(fs::path(path).filename().string());
            switch (file.kind) {
                case KeyFolderFile::Kind::Level:
                    levels_[file.key] = path;
                    return kLevelKind;
                case KeyFolderFile::Kind::Script:
                    scripts_.push_back({path, file});
                    return kScriptKind;
                case KeyFolderFile::Kind::Key:
                    return ext == ".txt" ? engine::TextAsset::kKind : engine::ObjectTemplate::kKind;
                case KeyFolderFile::Kind::Stray:
                    error(shown(path) +
                          ": neither a level (Level<number>.json) nor a level's script "
                          "(Level<number>.solution.json or Level<number>.mistake.json)");
                    // No kind keeps the file out of files_, so the error above is the only one it
                    // gets.
                    return "";
                case KeyFolderFile::Kind::Other:
                    return "";
            }
        }
        // Resources may lie at any depth. Other extensions end here and never reach the folder
        // rules below.
        if (under(path, catalogue.resourceFolder())) {
            if (ext == ".json") return engine::ObjectTemplate::kKind;
            if (ext == ".txt") return engine::TextAsset::kKind;
            return "";
        }
        if (ext != ".json") return "";
        if (under(path, kSceneFolder)) return engine::ObjectTemplate::kSceneKind;
        if (under(path, kSkeletonFolder)) return kSkeletonKind;
        if (under(path, kSoundFolder)) return SoundAsset::kKind;
        if (under(path, kTextFolder)) return kLevelTextKind;
        // A .json file outside the named folders is still checked, as an object template.
        return engine::ObjectTemplate::kKind;
    }

    void check(const std::string& path, const std::string& kind) {
        if (kind == kLevelKind) return checkLevel(path);
        if (kind == kScriptKind) return checkScript(path);
        if (kind == kSkeletonKind) return checkSkeleton(path);
        if (kind == kLevelTextKind) return checkLevelTexts(path);
        // The remaining kinds, including those the catalogue assigns, go to the asset system, so
        // their loaders must be registered before the validator runs.
        engine::LoadResult loaded = assets_.loadFile(path, kind);
        if (!loaded) error(loaded.error);
    }

    void checkLevel(const std::string& path) {
        engine::LoadResult loaded = assets_.loadFile(path, engine::ObjectTemplate::kKind);
        auto level = loaded.as<engine::ObjectTemplate>();
        const std::string key = fs::path(path).stem().string();
        // A level that fails to load skips the tests on its root, but the search for its scripts
        // below still takes place.
        if (!level) {
            error(loaded.error);
        } else {
            // The level texts are found by the root's name.
            if (level->rootName(0) != key)
                error(shown(path) + ": objects[0].name: \"" + level->rootName(0) +
                      "\" is not the level's key " + key +
                      " (its texts are looked up by that name)");
            // One matching type among the components of objects[0] is enough; the others may be
            // anything.
            bool hasLevel = false;
            for (const std::string& type : level->rootComponentTypes(0))
                if (isLevelType(type)) hasLevel = true;
            if (!hasLevel)
                error(shown(path) +
                      ": objects[0].components: no level component (a type built on LevelBase, "
                      "such as TapToWinLevel)");
        }
        // Both scripts are required: levels/Level2.json needs levels/Level2.solution.json and
        // levels/Level2.mistake.json. checkScript covers the opposite case, a script without its
        // level.
        for (LevelScript script : {LevelScript::Solution, LevelScript::Mistake}) {
            const std::string scriptPath = levelScriptPath(path, script);
            std::error_code ec;
            if (!fs::is_regular_file(assets_.root() / scriptPath, ec))
                error(shown(path) + ": no " + levelScriptName(script) + " script (" + scriptPath +
                      ")");
        }
    }

    void checkScript(const std::string& path) {
        engine::LoadResult text = assets_.loadFile(path, engine::TextAsset::kKind);
        if (!text) return error(text.error);
        std::string why;
        // The parsed steps are dropped, as only the success and the reason for a failure matter
        // here. The script is not played.
        if (!engine::parseScriptText(text.as<engine::TextAsset>()->text(), shown(path), why))
            error(why);
        const std::string dir = fs::path(path).parent_path().generic_string();
        // Finds the classification kindOf saved for this path, since check passes on only the path
        // and the kind.
        for (const auto& [scriptPath, file] : scripts_) {
            if (scriptPath != path) continue;
            const std::string levelPath = dir + "/" + file.key + ".json";
            // The level must sit in the script's own folder: levels/Level7.mistake.json needs
            // levels/Level7.json. Testing count first keeps operator[] from inserting an empty
            // entry for an unknown key.
            if (levels_.count(file.key) == 0 || levels_[file.key] != levelPath)
                error(shown(path) + ": a " + levelScriptName(file.script) +
                      " script for no level (there is no " + levelPath + ")");
        }
    }

    void checkSkeleton(const std::string& path) {
        engine::LoadResult text = assets_.loadFile(path, engine::TextAsset::kKind);
        if (!text) return error(text.error);
        // The context and the options are lent to the parser by pointer or reference, and are
        // declared before the result so that they outlive it.
        engine::SpriteContext sprites;
        sprites.media = media_.get();
        sprites.assetsRoot = assets_.root();
        engine::SkeletonLoadOptions options;
        options.sprites = &sprites;
        engine::SkeletonDataResult skeleton =
            engine::SkeletonData::parse(text.as<engine::TextAsset>()->text(), shown(path), options);
        if (!skeleton) error(skeleton.error);
    }

    void checkLevelTexts(const std::string& path) {
        engine::LoadResult text = assets_.loadFile(path, engine::TextAsset::kKind);
        if (!text) return error(text.error);
        std::string why;
        std::vector<std::string> refused;
        if (!LocalizeManager::ReadTable(text.as<engine::TextAsset>()->text(), shown(path), why,
                                        refused))
            error(why);
        // Runs whatever ReadTable returned, so refused lines are reported even when the table as a
        // whole was read.
        for (std::string& line : refused) error(std::move(line));
    }

    engine::Assets& assets_;
    std::shared_ptr<engine::MediaSource> media_;
    std::map<std::string, std::string> files_;   // path, kind; in path order
    std::map<std::string, std::string> levels_;  // key, path
    // Path and classification of each script, added by kindOf as the walk meets them.
    std::vector<std::pair<std::string, KeyFolderFile>> scripts_;
    std::vector<std::string> errors_;
};

}  // namespace

int validateAssets(const Options& options, std::ostream& out) {
    auto& settings = engine::Settings::global();
    std::string settingsError;
    // Comes first because the font names below are read from these settings. Logging is still
    // untouched, so this early return has nothing to restore.
    if (!loadRunSettings(options, settings, settingsError)) {
        out << settingsError << "\n";
        return 2;
    }
    // Only what the readers find is reported; what the game would say about
    // itself on the way (a missing emoji font, say) stays off the console.
    std::vector<std::string> logged;
    engine::setConsoleLogging(false);
    // The sink holds logged by reference, so it has to be removed before this function returns.
    engine::LogSinkId sink =
        engine::addLogSink([&logged](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) logged.push_back(text);
        });

    std::vector<std::string> errors;
    {
        // The block ends the assets, the media and the engine while the sink is still in place, so
        // errors logged during their teardown are caught too. Declared first, the engine is
        // destroyed last.
        engine::Engine eng;
        media::MediaSettings mediaSettings;
        mediaSettings.textFont = settings.getString("textFont");
        mediaSettings.emojiFont = settings.getString("emojiFont");
        auto media = std::make_shared<media::SdlMediaSource>(mediaSettings);
        eng.setService<engine::MediaSource>(media);
        // Fills the same global registry that isLevelType asks, and does so before the assets are
        // opened.
        registerGameComponents(engine::ComponentRegistry::global(), media);
        auto opened = engine::Assets::open(eng, findAssets(options));
        // Without assets there is nothing to walk: the opening error stands in for the validator's
        // list and leads to status 4.
        if (!opened.value) {
            errors.push_back(opened.error);
        } else {
            registerAudioAssetKinds(*opened.value);
            registerBonusDatabaseAssetKind(*opened.value);
            errors = Validator(*opened.value, media).run();
        }
    }

    engine::removeLogSink(sink);
    engine::setConsoleLogging(true);
    // Adds only lines whose whole text is not there yet, which also drops repeats within the log.
    // They follow the sorted errors, and one logged error alone is enough for status 4.
    for (const std::string& line : logged)
        if (std::find(errors.begin(), errors.end(), line) == errors.end()) errors.push_back(line);
    for (const std::string& line : errors) out << line << "\n";
    return errors.empty() ? 0 : 4;
}

}  // namespace app
