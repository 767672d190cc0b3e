#include "platform/engine/prefs/prefs_autoflush.h"

#include <utility>

namespace engine {

AutoFlush attachAutoFlush(Engine& engine, std::shared_ptr<Preferences> store, double periodSeconds) {
    AutoFlush attached;
    auto lastSave = std::make_shared<double>(engine.time().unscaledTimeAsDouble());
    attached.hook = engine.addHook(FramePhase::EndOfFrame, [&engine, store, lastSave, periodSeconds] {
        const double now = engine.time().unscaledTimeAsDouble();
        if (!store->dirty() || now - *lastSave < periodSeconds) return;
        // A failed save has logged its error; waiting a period before the retry
        // keeps a full disk from filling the log every frame.
        *lastSave = now;
        store->save();
    });
    // Every quit handler may save; the disk sees one write, once they are all done.
    attached.quitting = engine.quitting.subscribe([store] {
        store->holdSaves();
        if (store->dirty()) store->save();
    });
    attached.shutDown = engine.shutDown.subscribe([store] { store->releaseSaves(); });
    return attached;
}

void detachAutoFlush(Engine& engine, const AutoFlush& attached) {
    engine.removeHook(attached.hook);
    engine.quitting.unsubscribe(attached.quitting);
    engine.shutDown.unsubscribe(attached.shutDown);
}

}  // namespace engine
