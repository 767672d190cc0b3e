/*
 * Stores subscriptions by message type and calls them from a copy of the list, so the stored list
 * can change during a raise. The raising_ depth decides whether a removal happens at once or is
 * queued until the outermost raise finishes.
 */
#include "core/message_router.h"

#include <algorithm>

void MessageRouter::Reset() {
    handlers.clear();
}

engine::Routine MessageRouter::HandleNewSceneLoaded() {
    co_await engine::WaitFrame{};
}

void MessageRouter::pruneDead(std::vector<MessageHandler>& list) {
    std::erase_if(list, [](const MessageHandler& h) { return !h.Delegate->isTargetAlive(); });
}

void MessageRouter::remove(std::type_index type, const DelegateKey& key) {
    auto it = handlers.find(type);
    if (it == handlers.end()) return;
    auto& list = it->second;
    pruneDead(list);
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const MessageHandler& h) { return h.Delegate->key() == key; });
    if (found == list.end()) return;
    if (raising_ > 0) {
        // The handler stays listed for now, so a nested raise that starts before the outermost one
        // ends still calls it.
        pendingRemovals.push_back({type, key});
    } else {
        list.erase(found);
    }
}

void MessageRouter::raise(std::type_index type, const void* msg) {
    auto it = handlers.find(type);
    if (it == handlers.end()) return;
    // A copy: subscribers may add, and Reset() may drop the list, while we walk it.
    const std::vector<MessageHandler> snapshot = it->second;
    // Nested raises count up and down: an inner raise takes the depth from 2 back to 1 and applies
    // nothing; only reaching 0 does.
    struct RaiseScope {
        MessageRouter& router;
        explicit RaiseScope(MessageRouter& r) : router(r) { ++router.raising_; }
        // Runs on an exception too, so the router never stays in the raising state.
        ~RaiseScope() {
            if (--router.raising_ == 0) router.applyPendingRemovals();
        }
    } scope(*this);
    for (const MessageHandler& h : snapshot) {
        // Checked again for each call, because an earlier subscriber may have destroyed this one's
        // target.
        if (h.Delegate->isTargetAlive()) h.invoke(*h.Delegate, msg);
    }
}

void MessageRouter::applyPendingRemovals() {
    auto pending = std::move(pendingRemovals);
    pendingRemovals.clear();
    for (const PendingRemoval& p : pending) {
        auto it = handlers.find(p.type);
        // A Reset during the raise may have dropped the whole entry, leaving nothing to remove.
        if (it == handlers.end()) continue;
        auto& list = it->second;
        auto found = std::find_if(list.begin(), list.end(), [&](const MessageHandler& h) {
            return h.Delegate->key() == p.key;
        });
        if (found != list.end()) list.erase(found);
    }
}
