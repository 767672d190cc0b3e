#pragma once
// Where the level events go: the analytics service's event logging. The
// analytics layer installs an implementation as an engine service
// (engine.setService<ILevelAnalytics>); without one the events are dropped.

#include <string>
#include <utility>
#include <vector>

class ILevelAnalytics {
public:
    // Parameter names and values, in order; every value is a string.
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    virtual ~ILevelAnalytics() = default;
    // May throw: the level events catch and log whatever comes out.
    virtual void LogEvent(const std::string& name, const Parameters& parameters) = 0;
};
