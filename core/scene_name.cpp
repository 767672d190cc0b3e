/*
 * Turns a scene number into the text name by which scenes are loaded.
 */
#include "core/scene_name.h"

std::string ToString(SceneName scene) {
    switch (scene) {
        case SceneName::Preload:
            return "Preload";
        case SceneName::Main:
            return "Main";
        case SceneName::Menu:
            return "Menu";
    }
    return {};
}
