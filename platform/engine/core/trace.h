#pragma once
// The event record of a run: JSON Lines, one event per line, each with "t"
// (unscaled seconds since start), "frame" and "kind" plus its own fields.
// Kinds and fields, once shipped, are never renamed (tools and tests read them).

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/core/event.h"

namespace engine {

class Engine;

class Trace {
public:
    // A trace that keeps events in memory only (and tells listeners).
    Trace();
    ~Trace();

    // Also appends every event to `file` (truncated first). False with a logged
    // error when the file cannot be opened.
    bool openFile(const std::filesystem::path& file);

    // The frame clock the events are stamped with; without one, t = 0 and frame = 0.
    void attach(const Engine* engine) { engine_ = engine; }

    // Writes one event of `kind` with `fields` (an object; may be empty).
    void write(const std::string& kind, nlohmann::json fields = nlohmann::json::object());

    // The newest events written, in order (for tests, the script runner's
    // waitFor and tools): at least the last kKeptEvents, at most twice that, so
    // that a run of hours holds no more in memory than a run of minutes (the
    // trace file gets every event). events()[0] is event number firstKept().
    static constexpr std::size_t kKeptEvents = 4096;
    const std::vector<nlohmann::ordered_json>& events() const { return events_; }
    // Events written since the start, and the number of the oldest one kept.
    std::size_t eventCount() const { return firstKept_ + events_.size(); }
    std::size_t firstKept() const { return firstKept_; }
    // Raised after each event is recorded.
    Event<const nlohmann::ordered_json&> written;

    void flush();

private:
    const Engine* engine_ = nullptr;
    std::ofstream out_;
    std::vector<nlohmann::ordered_json> events_;
    std::size_t firstKept_ = 0;
    bool writing_ = false;
};

// Installed trace, or null when the run has none.
Trace* trace();
void installTrace(std::shared_ptr<Trace> trace);

// Writes an event to the installed trace, if any.
void traceEvent(const std::string& kind, nlohmann::json fields = nlohmann::json::object());

}  // namespace engine
