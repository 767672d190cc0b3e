/*
 * Reuses the stored id when isUuid accepts it; otherwise makes a new one and saves it before
 * returning, so a later start can find it.
 */
#include "platform/services/install_id.h"

#include "platform/engine/prefs/prefs.h"
#include "platform/services/event_ids.h"

namespace services {

std::string ensureInstallId(engine::Preferences& prefs, std::string& problem) {
    // Cleared first, so a return with a valid id leaves no old text.
    problem.clear();
    if (prefs.hasKey(kInstallIdKey)) {
        std::string stored = prefs.getString(kInstallIdKey);
        if (isUuid(stored)) return stored;
        problem = std::string("stored preference \"") + kInstallIdKey +
                  "\" is not an install id; a new one is made";
    }
    std::string id = makeUuid();
    prefs.setString(kInstallIdKey, id);
    // Saved now: every event from here on carries it.
    prefs.save();
    return id;
}

}  // namespace services
