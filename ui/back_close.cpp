/*
 * Runs onBack only while the panel is active in the hierarchy; with no calls the base's DoOff()
 * decides.
 */
#include "ui/back_close.h"

void BackClose::DoOff() {
    if (onBack.empty()) {
        BackObj::DoOff();
        return;
    }
    if (gameObject().activeInHierarchy()) onBack.invoke();
}
