#pragma once
// Console log with three levels. Messages keep any rich-text colour tags the
// game writes (they are part of the text); sinks and the console format decide
// how to show them.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Log, Warning, Error };

// Name of a level as written in traces and on the console: "log", "warning", "error".
const char* logLevelName(LogLevel level);

using LogSinkId = int;
using LogSink = std::function<void(LogLevel, const std::string&)>;

// Adds a sink that sees every message from now on; thread-safe.
LogSinkId addLogSink(LogSink sink);
void removeLogSink(LogSinkId id);

// Turns the default stderr printer on or off (tests keep the console quiet).
void setConsoleLogging(bool on);

// How the stderr printer shows a message's text; `terminal` says whether
// stderr is a terminal. Without one (or with an empty one) the text is printed
// as it is. Sinks always see the text unchanged.
using ConsoleFormat = std::function<std::string(const std::string& text, bool terminal)>;
void setConsoleFormat(ConsoleFormat format);

// Runs `work` with the console to itself: lines that other threads log
// meanwhile reach their sinks at once but are printed only after `work`
// returns. For code that points stderr elsewhere for a moment.
void withConsoleHeld(const std::function<void()>& work);

void log(std::string_view text);
void logWarning(std::string_view text);
void logError(std::string_view text);
void logAt(LogLevel level, std::string_view text);

// The text of a caught exception for a log line: its what(), "unknown
// exception" for one that is no std::exception, "no error" for none.
std::string describeError(const std::exception_ptr& error);

}  // namespace engine
