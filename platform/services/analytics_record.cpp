#include "platform/services/analytics_record.h"

#include <system_error>

#include "platform/engine/core/log.h"

namespace services {

AnalyticsRecord::AnalyticsRecord(std::filesystem::path file, std::size_t maxBytes)
    : file_(std::move(file)), maxBytes_(maxBytes) {}

std::filesystem::path AnalyticsRecord::olderFile() const {
    std::filesystem::path older = file_;
    older += ".1";
    return older;
}

void AnalyticsRecord::write(const nlohmann::ordered_json& line) {
    // Text from the game may hold broken UTF-8; it must not stop the line.
    std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
    if (!ensureOpen()) return;
    if (size_ > 0 && size_ + text.size() > maxBytes_) {
        out_.close();
        std::error_code ec;
        std::filesystem::rename(file_, olderFile(), ec);
        if (ec) {
            fail("cannot rename " + file_.string() + " to " + olderFile().filename().string() +
                 ": " + ec.message());
            return;
        }
        if (!ensureOpen()) return;
    }
    out_ << text;
    // Each line goes out whole at once: a crash then loses no buffered lines,
    // and a full disk is noticed at the line that did not fit.
    out_.flush();
    if (!out_) {
        fail("cannot write " + file_.string());
        out_.close();
        return;
    }
    size_ += text.size();
    failed_ = false;
}

bool AnalyticsRecord::ensureOpen() {
    if (out_.is_open() && out_) return true;
    // A stream that failed stays failed: start over on the same file.
    out_.close();
    out_.clear();
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    out_.open(file_, std::ios::out | std::ios::app | std::ios::binary);
    if (!out_) {
        fail("cannot open " + file_.string());
        out_.close();
        return false;
    }
    auto size = std::filesystem::file_size(file_, ec);
    size_ = ec ? 0 : size;
    return true;
}

void AnalyticsRecord::fail(const std::string& what) {
    // One error per outage, not one per line.
    if (!failed_) engine::logError("analytics: " + what + "; records are dropped");
    failed_ = true;
}

}  // namespace services
