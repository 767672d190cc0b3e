/*
 * Links a level file's path with the paths of its two scripts, and sorts file names of a key
 * folder into kinds by name alone, without touching the disk. Building a script path and
 * recognising a script name both go through levelScriptSuffix, so the two directions agree.
 */
#include "app/level_files.h"

#include "app/options.h"

namespace app {
namespace {

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::string_view levelScriptSuffix(LevelScript script) {
    return script == LevelScript::Solution ? ".solution.json" : ".mistake.json";
}

const char* levelScriptName(LevelScript script) {
    return script == LevelScript::Solution ? "solution" : "mistake";
}

std::string levelScriptPath(const std::string& levelPath, LevelScript script) {
    std::string base = levelPath;
    const auto slash = base.rfind('/');
    const auto dot = base.rfind('.');
    // Cuts an extension only when the last dot lies after the last slash, so a dot in a folder
    // name is kept: a.b/Level2 stays whole.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
    return base + std::string(levelScriptSuffix(script));
}

KeyFolderFile classifyKeyFolderFile(std::string_view name) {
    KeyFolderFile out;
    // Scripts are tried before the plain extensions because they end in .json too.
    for (LevelScript script : {LevelScript::Solution, LevelScript::Mistake}) {
        const std::string_view suffix = levelScriptSuffix(script);
        if (endsWith(name, suffix) && isLevelKey(name.substr(0, name.size() - suffix.size()))) {
            out.kind = KeyFolderFile::Kind::Script;
            out.key = std::string(name.substr(0, name.size() - suffix.size()));
            out.script = script;
            return out;
        }
    }
    for (std::string_view ext : {std::string_view(".json"), std::string_view(".txt")}) {
        if (!endsWith(name, ext)) continue;
        const std::string_view stem = name.substr(0, name.size() - ext.size());
        // A further dot rules out an asset key: Level2.solved.json has the stem Level2.solved and
        // is Stray, while notes.old.txt is Other.
        if (stem.empty() || stem.find('.') != std::string_view::npos) {
            out.kind = ext == ".json" ? KeyFolderFile::Kind::Stray : KeyFolderFile::Kind::Other;
            return out;
        }
        out.key = std::string(stem);
        out.kind = ext == ".json" && isLevelKey(stem) ? KeyFolderFile::Kind::Level
                                                      : KeyFolderFile::Kind::Key;
        return out;
    }
    return out;
}

}  // namespace app
