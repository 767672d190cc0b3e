/*
 * Downloads the level-order text and falls back on a copy in the data folder. The completion
 * handler passes on either the received text or, after a failed request, the saved copy.
 * GetDataLevel reads that same copy without a download.
 */
#include "progress/level_order_file.h"

#include "platform/engine/core/log.h"
#include "platform/services/atomic_file.h"
#include "progress/level_table.h"

namespace {

// When no text can be read the caller gets "", the same as for an empty file.
std::string ReadCopy(const std::filesystem::path& file) {
    std::string error;
    auto text = services::readWholeFile(file, error);
    if (!error.empty()) engine::logError("LevelSort: " + error);
    return text.value_or("");
}

}  // namespace

LevelOrderFile::LevelOrderFile(services::WebRequests& web, std::string url,
                               std::filesystem::path dataDir)
    : web_(web), url_(std::move(url)), dataDir_(std::move(dataDir)) {}

void LevelOrderFile::FetchDataFromGit(std::function<void(const std::string&)> callback) {
    // Everything the completion needs travels with it: this object may be gone by then.
    web_.get(url_, [file = filePath(),
                    callback = std::move(callback)](const services::WebRequest& request) {
        if (!request.succeeded()) {
            engine::logWarning(request.error());
            if (callback) callback(ReadCopy(file));
            return;
        }
        std::string text = request.text();
        engine::log(text);
        // Runs before the text is checked or saved, so the callback may receive an unreadable
        // text, and a GetDataLevel call inside it still reads the previous copy.
        if (callback) callback(text);
        std::string error;
        if (!LevelTable::LevelData::Parse(text, file.filename().string() + " download", error)) {
            engine::logError(error + "; the local copy is kept");
            return;
        }
        if (!services::writeFileAtomically(file, text, error))
            engine::logError("LevelSort: " + error);
    });
}

std::string LevelOrderFile::GetDataLevel() const {
    return ReadCopy(filePath());
}
