#pragma once
// Gets unsaved preferences to disk without every writer having to flush: a
// save at most every `periodSeconds` of real time while there are changes, and
// one when the engine quits.

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/prefs/prefs.h"

namespace engine {

// What attachAutoFlush() hooked into the engine, for detaching.
struct AutoFlush {
    Engine::HookId hook = 0;
    SubscriptionId quitting = 0;
    SubscriptionId shutDown = 0;
};

// Saves `store` at the end of a frame when it is dirty and at least
// `periodSeconds` of unscaled time have passed since the last periodic save
// (or since attaching), and once at quit: the saves of the quit handlers are
// held and written together when the engine has shut down. The engine shares
// ownership of the store until detached or destroyed.
AutoFlush attachAutoFlush(Engine& engine, std::shared_ptr<Preferences> store, double periodSeconds);
void detachAutoFlush(Engine& engine, const AutoFlush& attached);

}  // namespace engine
