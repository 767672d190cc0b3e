#pragma once
// The level catalogue: the key of the level object at each position of the
// play order ("Level" + the level's number, no blank), and past the end of the
// list a fixed shuffled order of the same keys, so the game never runs out.

#include <optional>
#include <string>
#include <vector>

class LevelTable {
  public:
    // A level-order text: the level numbers for the first positions of the play order.
    struct LevelData {
        int version = 0;              // must equal kBundleVersion to be applied
        std::vector<int> levelIndex;  // level numbers for positions 0, 1, …
        int changeNumber = 0;         // revision of the text

        // Members left out keep the values above; text that is not a JSON
        // object or a member of the wrong type sets `error` (naming `source`
        // and the member) and gives nullopt.
        static std::optional<LevelData> Parse(const std::string& text, const std::string& source,
                                              std::string& error);
    };
    // The build's bundle version that a level-order text must carry.
    static constexpr int kBundleVersion = 6;

    std::vector<std::string> levelKeys;    // play order
    std::vector<std::string> fallback;     // a saved copy of levelKeys (authoring)
    std::vector<std::string> RandomLevel;  // order used past the end of levelKeys
    std::string sort;  // authoring: comma-separated numbers to move to the front

    // levelKeys[index] below their count, RandomLevel[index mod count] beyond.
    // A negative index is read as 0, and an empty catalogue gives "", each with
    // a logged error.
    std::string GetLevel(int index) const;
    void MergeFallback();
    // "has Duplicate: i-j" for the lowest position i whose key occurs again, at
    // j first; "No duplicate" when all keys differ.
    std::string GetDuplicate() const;
    // Moves the keys named in `sort` to the front, in the order given; the
    // others keep their relative order. A number with no key in the list is
    // skipped with a warning; a piece that is not a number leaves the list as
    // it was, with an error.
    void Sort();
    // Rebuilds levelKeys from the names of the level objects ("Level 12" or
    // "Level12"), ordered by number, then applies `sort` when set. Keys are
    // written without the blank, the form the loader and Sort() use; names of
    // another form are skipped with a warning.
    void Load(const std::vector<std::string>& levelObjectNames);
};
