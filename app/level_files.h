#pragma once
// How the files of a level sit in its folder. The level is levels/<Key>.json;
// beside it, levels/<Key>.solution.json plays it to its solve and
// levels/<Key>.mistake.json makes a wrong move, both in the command line's
// script format. The script names have two dots, so no asset key reaches them
// (a key folder's file is its key plus one extension).

#include <string>
#include <string_view>

namespace app {

enum class LevelScript { Solution, Mistake };

// ".solution.json" or ".mistake.json".
std::string_view levelScriptSuffix(LevelScript script);
// "solution" or "mistake".
const char* levelScriptName(LevelScript script);

// The script of the level file `levelPath`: levels/Level2.json gives
// levels/Level2.solution.json.
std::string levelScriptPath(const std::string& levelPath, LevelScript script);

// What a file of a key folder is, by its name alone.
struct KeyFolderFile {
    enum class Kind {
        Level,   // Level<number>.json
        Script,  // Level<number>.solution.json or .mistake.json
        Key,     // any other <name>.json or <name>.txt without a further dot: an asset key
        Stray,   // a .json file that is none of these (a misspelt script, say)
        Other,   // not a .json or .txt file: no asset kind reads it
    };
    Kind kind = Kind::Other;
    std::string key;  // Level, Script, Key: the key it belongs to
    LevelScript script = LevelScript::Solution;
};
KeyFolderFile classifyKeyFolderFile(std::string_view fileName);

}  // namespace app
