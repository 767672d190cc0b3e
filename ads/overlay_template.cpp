/*
 * Returns the overlay held in the caller's obj or builds it there, so the caller owns both the
 * cached reference and the reported flag.
 */
#include "ads/overlay_template.h"

#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

engine::GameObject* overlayFromTemplate(engine::Component& owner, const std::string& prefab,
                                        engine::Ref<engine::GameObject>& obj, bool& reported) {
    if (engine::GameObject* made = obj.get()) return made;
    if (prefab.empty()) return nullptr;
    auto* assets = owner.engine().service<engine::Assets>();
    engine::GameObject* made = nullptr;
    if (assets) {
        engine::InstantiateOptions options;
        options.parent = &owner.gameObject();
        made = assets->instantiate(prefab, options);
    }
    // A failure leaves obj empty, so the next call tries to build again; only the log line is
    // limited to one.
    if (!made) {
        if (!reported)
            engine::logError(owner.typeName() + ": no overlay could be made from " + prefab);
        reported = true;
        return nullptr;
    }
    obj.reset(made);
    return made;
}
