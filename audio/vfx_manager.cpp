/*
 * Loads an effect template by name through the asset service, logging the reason whenever it
 * returns null.
 */
#include "audio/vfx_manager.h"

#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

std::shared_ptr<const engine::ObjectTemplate> VfxManager::GetVfx(const std::string& name) {
    const std::string path = "Vfx/" + name;
    // A static method has no object to reach the engine through; having no current engine is
    // reported as having no asset service.
    engine::Engine* e = engine::Engine::current();
    engine::Assets* assets = e ? e->service<engine::Assets>() : nullptr;
    if (!assets) {
        engine::logError("VfxManager: no asset service to load \"" + path + "\" from");
        return nullptr;
    }
    std::string error;
    auto vfx = assets->loadAs<engine::ObjectTemplate>(path, &error);
    if (!vfx) engine::logError("VfxManager: " + error);
    return vfx;
}
