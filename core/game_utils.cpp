/*
 * Resolves the router afresh on each call and logs an error when none comes back.
 */
#include "core/game_utils.h"

#include "platform/engine/core/log.h"

ServicePtr<MessageRouter> GameUtils::router() {
    auto r = ServiceFactory::Instance().Resolve<MessageRouter>();
    if (!r)
        engine::logError("GameUtils: no MessageRouter is registered; ApplicationStart has not run");
    return r;
}
