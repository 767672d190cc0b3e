#pragma once
// Whether the platform reports any network: the fact behind the game's
// "internet_available". It says nothing of whether a server answers.

namespace services {

class NetworkReachability {
public:
    virtual ~NetworkReachability() = default;
    // True when some network (carrier data or local) is reported up.
    virtual bool reachable() const = 0;
};

// Any interface other than loopback that is up, running and has an IPv4 or
// IPv6 address.
class SystemReachability final : public NetworkReachability {
public:
    bool reachable() const override;
};

// Always `value` (headless runs and tests).
class FixedReachability final : public NetworkReachability {
public:
    explicit FixedReachability(bool v) : value(v) {}
    bool reachable() const override { return value; }
    bool value;
};

}  // namespace services
