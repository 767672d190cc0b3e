#pragma once
// Effect templates from the built-in resources ("Vfx/" + name).

#include <memory>
#include <string>

#include "platform/engine/assets/object_template.h"

class VfxManager {
public:
    static constexpr const char* Star = "Star";

    // The template at "Vfx/<name>"; null (with the error logged) when it
    // cannot be loaded or there is no asset service.
    static std::shared_ptr<const engine::ObjectTemplate> GetVfx(const std::string& name);
};
