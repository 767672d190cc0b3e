#pragma once
// The local record of everything measured, one JSON line per call, for
// debugging (the "analyticsDebugRecord" setting):
//   {"time_ms":1767000000000,"type":"event","event":"level_engage","params":{…}}
//   {"time_ms":…,"type":"user_property","name":"days_playing","value":"1"}
//   {"time_ms":…,"type":"attribution","event":"impdau_inter_passed","values":{…}}
// When a line would take the file past its size cap, the file is renamed to
// "<name>.1" (replacing the older one) and a new file is begun, so the record
// never holds more than about twice the cap. A line that cannot be written is
// reported once (until writing works again) and dropped. Main thread only.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace services {

class AnalyticsRecord {
public:
    AnalyticsRecord(std::filesystem::path file, std::size_t maxBytes);

    void write(const nlohmann::ordered_json& line);
    // False after a failed open or write, until a write succeeds again.
    bool writing() const { return !failed_; }
    const std::filesystem::path& file() const { return file_; }
    // The previous generation, "<name>.1".
    std::filesystem::path olderFile() const;

private:
    bool ensureOpen();
    void fail(const std::string& what);

    std::filesystem::path file_;
    std::size_t maxBytes_;
    std::ofstream out_;
    std::uintmax_t size_ = 0;
    bool failed_ = false;
};

}  // namespace services
