#pragma once
// The event record of a run: JSON Lines, one event per line, each with "t"
// (unscaled seconds since start), "frame" and "kind" plus its own fields.
// Kinds and fields, once shipped, are never renamed (tools and tests read them).

#include <deque>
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
    // What a trace holds in memory; the file, when there is one, gets every
    // event whatever is kept.
    enum class Memory {
        All,     // every event of the run (tests and tools read them back)
        Window,  // only those a reader has not let go of yet (forgetBefore()),
                 // and at most kMaxWindow of them
        None,    // nothing: events go to the file and the listeners only
    };
    static constexpr std::size_t kMaxWindow = 4096;

    // A trace that keeps every event in memory (and tells listeners).
    Trace();
    ~Trace();

    // Also appends every event to `file` (truncated first). False with a logged
    // error when the file cannot be opened.
    bool openFile(const std::filesystem::path& file);

    // The frame clock the events are stamped with; without one, t = 0 and frame = 0.
    void attach(const Engine* engine) { engine_ = engine; }

    // Writes one event of `kind` with `fields` (an object; may be empty).
    void write(const std::string& kind, nlohmann::json fields = nlohmann::json::object());

    void setMemory(Memory memory);
    Memory memory() const { return memory_; }

    // The events kept, in order (for tests, the script runner's waitFor and tools).
    const std::deque<nlohmann::ordered_json>& events() const { return events_; }
    // How many events have been written, kept or not; an event's number is
    // its place in that count, from 0.
    std::size_t count() const { return firstKept_ + events_.size(); }
    // The number of the first event kept (count() when none is).
    std::size_t firstKept() const { return firstKept_; }
    // A kept event by its number.
    const nlohmann::ordered_json& at(std::size_t number) const { return events_[number - firstKept_]; }
    // With Memory::Window, lets go of the events numbered below `number`.
    void forgetBefore(std::size_t number);
    // Raised after each event is recorded.
    Event<const nlohmann::ordered_json&> written;

    void flush();

private:
    const Engine* engine_ = nullptr;
    std::ofstream out_;
    std::deque<nlohmann::ordered_json> events_;
    std::size_t firstKept_ = 0;
    Memory memory_ = Memory::All;
    bool writing_ = false;
};

// Installed trace, or null when the run has none.
Trace* trace();
void installTrace(std::shared_ptr<Trace> trace);

// Writes an event to the installed trace, if any.
void traceEvent(const std::string& kind, nlohmann::json fields = nlohmann::json::object());

}  // namespace engine
