#pragma once
// The overlay a notice singleton makes from its template on first use: a
// prefab resource built as a child of the singleton's object, so that it lives
// (across scene changes too) as long as the singleton does.

#include <string>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"

// The overlay in `obj`, made from the resource `prefab` under `owner` when it
// does not exist yet; null when there is no template (an empty path, or one
// that does not load: logged once per owner).
engine::GameObject* overlayFromTemplate(engine::Component& owner, const std::string& prefab,
                                        engine::Ref<engine::GameObject>& obj, bool& reported);
