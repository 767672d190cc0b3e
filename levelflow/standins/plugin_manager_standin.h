#pragma once
// Stand-in for the SDK start-up's flag until it lands: set once the cloud back
// end has initialised. With no SDK to wait for it starts set.

class PluginManager {
public:
    static inline bool init = true;
};
