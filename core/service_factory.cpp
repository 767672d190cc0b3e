/*
 * Holds the registry's one instance, the test whether a built service can still be used, and the
 * reset that carries live multi-scene services over into an otherwise empty registry.
 */
#include "core/service_factory.h"

#include <vector>

ServiceFactory& ServiceFactory::Instance() {
    static ServiceFactory factory;
    return factory;
}

bool ServiceFactory::Built::alive() const {
    if (!service) return false;
    if (!isComponent) return true;
    auto token = life.lock();
    return token && token->alive;
}

void ServiceFactory::Reset() {
    std::vector<std::pair<std::type_index, Built>> kept;
    for (auto& [type, instance] : singletonInstances)
        if (instance.multiScene && instance.alive()) kept.emplace_back(type, instance);

    // Moved out, not cleared in place: a dropped service's destructor may use
    // the registry, which must already be in its new state.
    auto oldSingletons = std::move(singletons);
    auto oldTransients = std::move(transients);
    auto oldInstances = std::move(singletonInstances);
    singletons.clear();
    transients.clear();
    singletonInstances.clear();

    for (auto& [type, instance] : kept) {
        singletonInstances[type] = instance;
        Registration r;
        r.concrete = instance.runtimeType;
        auto old = oldSingletons.find(type);
        // The builder survives only if it makes the same concrete type as the kept instance.
        // Otherwise the entry has no builder, and Resolve() returns null once that instance is
        // destroyed.
        if (old != oldSingletons.end() && old->second.concrete == instance.runtimeType)
            r.build = old->second.build;
        singletons[type] = std::move(r);
    }
    kept.clear();
    oldInstances.clear();
}
