#include "platform/engine/core/trace.h"

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace engine {

Trace::Trace() = default;
Trace::~Trace() { flush(); }

bool Trace::openFile(const std::filesystem::path& file) {
    out_.open(file, std::ios::out | std::ios::trunc);
    if (!out_) {
        logError("Cannot open trace file " + file.string());
        return false;
    }
    return true;
}

void Trace::write(const std::string& kind, nlohmann::json fields) {
    // A listener that writes while being told of an event would recurse forever.
    if (writing_) return;
    writing_ = true;
    nlohmann::ordered_json event = nlohmann::ordered_json::object();
    double t = engine_ ? engine_->time().unscaledTimeAsDouble() : 0.0;
    // Rounded to microseconds so that headless traces compare as text.
    event["t"] = std::round(t * 1e6) / 1e6;
    event["frame"] = engine_ ? engine_->frameCount() : 0;
    event["kind"] = kind;
    if (fields.is_object()) {
        for (auto& [k, v] : fields.items()) event[k] = v;
    }
    if (out_) out_ << event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    events_.push_back(event);
    written.invoke(events_.back());
    // The oldest go in one sweep once twice the kept number are held, so that
    // keeping only the newest costs no more per event than appending.
    if (events_.size() > 2 * kKeptEvents) {
        const std::size_t drop = events_.size() - kKeptEvents;
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(drop));
        firstKept_ += drop;
    }
    writing_ = false;
}

void Trace::flush() {
    if (out_) out_.flush();
}

namespace {
std::shared_ptr<Trace>& installed() {
    static std::shared_ptr<Trace> t;
    return t;
}
}  // namespace

Trace* trace() { return installed().get(); }
void installTrace(std::shared_ptr<Trace> t) { installed() = std::move(t); }

void traceEvent(const std::string& kind, nlohmann::json fields) {
    if (Trace* t = trace()) t->write(kind, std::move(fields));
}

}  // namespace engine
