/*
 * Registers a sink with the engine's log for the lifetime of the object and keeps two lists, one
 * of all lines and one of the errors among them. A mutex guards both, so lines may arrive from
 * other threads while a test reads.
 */
#pragma once
// Records log lines while alive and keeps the console quiet.

#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/core/log.h"

namespace test_logs {

class LogCapture {
  public:
    LogCapture() {
        engine::setConsoleLogging(false);
        // The sink holds this object's address, so the object must stay where it is; the mutex
        // member already rules out copying and moving.
        id_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            std::lock_guard lock(mutex_);
            lines_.push_back(text);
            if (level == engine::LogLevel::Error) errors_.push_back(text);
        });
    }
    ~LogCapture() {
        // Unregistered before the members are destroyed, so that no later line is written into
        // them.
        engine::removeLogSink(id_);
        engine::setConsoleLogging(true);
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::string> errors() const {
        std::lock_guard lock(mutex_);
        return errors_;
    }
    bool has(const std::string& text) const {
        std::lock_guard lock(mutex_);
        for (auto& l : lines_)
            if (l == text) return true;
        return false;
    }
    bool hasPrefix(const std::string& prefix) const {
        std::lock_guard lock(mutex_);
        for (auto& l : lines_)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
        errors_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::string> errors_;
    engine::LogSinkId id_ = 0;
};

}  // namespace test_logs
