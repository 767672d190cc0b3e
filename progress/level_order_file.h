#pragma once
// The game manager's level-order file: a remote level-order text downloaded on
// request, with a local copy "LevelSort.txt" in the data folder for when the
// download fails.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/services/web_request.h"

class LevelOrderFile {
  public:
    static constexpr const char* kFileName = "LevelSort.txt";

    // `url` is the download address (empty: every download fails at once);
    // `web` must outlive the downloads.
    LevelOrderFile(services::WebRequests& web, std::string url, std::filesystem::path dataDir);

    // Downloads the text; `callback` gets it, or after a failure the local
    // copy, or the empty text. It runs once, on the web client's delivery
    // thread, and never inside this call. A received text replaces the local
    // copy (written atomically) when it reads as a level-order text; anything
    // else is passed on but not kept, so a bad answer cannot spoil a good copy.
    void FetchDataFromGit(std::function<void(const std::string&)> callback);
    // The local copy, or the empty text when there is none (or it cannot be read).
    std::string GetDataLevel() const;

    std::filesystem::path filePath() const { return dataDir_ / kFileName; }

  private:
    services::WebRequests& web_;
    std::string url_;
    std::filesystem::path dataDir_;
};
