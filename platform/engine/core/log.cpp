/*
 * Sends each log line to stderr and to the registered sinks, using one process-wide table. A call
 * to logAt copies the settings and sinks under the table's mutex, releases it, prints under the
 * separate printing lock and then calls the sinks in the order they were added. A changed setting
 * therefore reaches only calls that make their copy afterwards.
 */
#include "platform/engine/core/log.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct SinkTable {
    std::mutex mutex;
    std::vector<std::pair<LogSinkId, LogSink>> sinks;
    LogSinkId nextId = 1;
    bool console = true;
    ConsoleFormat format;
    // Held while a line is printed, and by withConsoleHeld(). Recursive, so
    // that the holder may itself log.
    std::recursive_mutex printing;
};

// Built on first use, so code that runs during static initialisation can already log or add sinks.
SinkTable& table() {
    static SinkTable t;
    return t;
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Log: return "log";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "log";
}

LogSinkId addLogSink(LogSink sink) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    LogSinkId id = t.nextId++;
    t.sinks.emplace_back(id, std::move(sink));
    return id;
}

// An unknown id removes nothing. A logAt call that copied the sinks earlier can still invoke the
// removed one after this returns.
void removeLogSink(LogSinkId id) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    std::erase_if(t.sinks, [id](const auto& s) { return s.first == id; });
}

void setConsoleLogging(bool on) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    t.console = on;
}

void setConsoleFormat(ConsoleFormat format) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    t.format = std::move(format);
}

void withConsoleHeld(const std::function<void()>& work) {
    std::lock_guard hold(table().printing);
    if (work) work();
}

void logAt(LogLevel level, std::string_view text) {
    auto& t = table();
    std::vector<LogSink> sinks;
    bool console;
    ConsoleFormat format;
    {
        std::lock_guard lock(t.mutex);
        console = t.console;
        format = t.format;
        sinks.reserve(t.sinks.size());
        for (auto& s : t.sinks) sinks.push_back(s.second);
    }
    std::string message(text);
    if (console) {
        // Formatting happens before the printing lock is taken, so a slow format doesn't hold up
        // lines from other threads.
        std::string shown = format ? format(message, ::isatty(::fileno(stderr)) == 1) : message;
        std::lock_guard printing(t.printing);
        std::fprintf(stderr, "[%s] %s\n", logLevelName(level), shown.c_str());
    }
    // Sinks run outside the lock so that a sink may log or remove itself.
    for (auto& sink : sinks) sink(level, message);
}

void log(std::string_view text) { logAt(LogLevel::Log, text); }
void logWarning(std::string_view text) { logAt(LogLevel::Warning, text); }
void logError(std::string_view text) { logAt(LogLevel::Error, text); }

std::string describeError(const std::exception_ptr& error) {
    if (!error) return "no error";
    try {
        // An exception_ptr can't be inspected directly; rethrowing it lets the handlers sort it by
        // type.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace engine
