/*
 * Writes the one warning that stands in for a wired call's missing target.
 */
#include "platform/engine/core/callback_list.h"

#include "platform/engine/core/log.h"

namespace engine::detail {

void warnMissingCallTarget(const std::string& label) {
    logWarning("Callback skipped, its target is gone: " + label);
}

}  // namespace engine::detail
