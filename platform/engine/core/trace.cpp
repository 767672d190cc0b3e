#include "platform/engine/core/trace.h"

#include <algorithm>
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
    if (memory_ == Memory::None) {
        ++firstKept_;
        written.invoke(event);
    } else {
        events_.push_back(std::move(event));
        if (memory_ == Memory::Window && events_.size() > kMaxWindow) {
            events_.pop_front();
            ++firstKept_;
        }
        written.invoke(events_.back());
    }
    writing_ = false;
}

void Trace::setMemory(Memory memory) {
    memory_ = memory;
    if (memory_ == Memory::None) forgetBefore(count());
    while (memory_ == Memory::Window && events_.size() > kMaxWindow) {
        events_.pop_front();
        ++firstKept_;
    }
}

void Trace::forgetBefore(std::size_t number) {
    if (memory_ == Memory::All) return;
    while (!events_.empty() && firstKept_ < number) {
        events_.pop_front();
        ++firstKept_;
    }
    if (events_.empty()) firstKept_ = std::max(firstKept_, number);
    // A deque keeps some of what it held; a long run must not grow it.
    if (events_.empty()) events_.shrink_to_fit();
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
