#pragma once
// The fenced code blocks of the documentation, for tests that hold the
// examples to what the game really reads.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct DocBlock {
    std::string doc;   // file name, "asset-format.md"
    std::string info;  // what follows the opening fence, "json"
    std::string text;  // the lines between the fences
    int line = 0;      // 1-based line of the opening fence
};

inline std::vector<DocBlock> docBlocks(const std::filesystem::path& file) {
    std::vector<DocBlock> out;
    std::ifstream in(file);
    std::string line;
    int number = 0;
    DocBlock* open = nullptr;
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("```", 0) == 0) {
            if (open) {
                open = nullptr;
            } else {
                out.push_back({file.filename().string(), line.substr(3), "", number});
                open = &out.back();
            }
            continue;
        }
        if (open) open->text += line + "\n";
    }
    return out;
}

// Every block of every Markdown file in `folder`, files in name order.
inline std::vector<DocBlock> allDocBlocks(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".md") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<DocBlock> out;
    for (const auto& f : files)
        for (auto& b : docBlocks(f)) out.push_back(std::move(b));
    return out;
}

// The asset path a block names in its first line ("// assets/levels/Level7.json"), or "".
inline std::string namedAssetPath(const DocBlock& block) {
    std::istringstream lines(block.text);
    std::string first;
    std::getline(lines, first);
    const std::string marker = "// assets/";
    auto at = first.find(marker);
    if (at == std::string::npos) return "";
    std::string rest = first.substr(at + marker.size());
    auto end = rest.find_first_of(" :");
    return end == std::string::npos ? rest : rest.substr(0, end);
}

}  // namespace testing_support
