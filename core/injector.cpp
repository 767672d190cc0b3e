/*
 * Keeps one shared list of references that InjectItem's constructor fills and that both onDestroy
 * and the destructor clean, so removing an item twice must be harmless.
 */
#include "core/injector.h"

#include <algorithm>

std::vector<engine::Ref<InjectItem>>& Injector::items() {
    static std::vector<engine::Ref<InjectItem>> list;
    return list;
}

void Injector::Register(InjectItem* item) {
    if (!item) return;
    auto& list = items();
    std::erase_if(list, [](const engine::Ref<InjectItem>& r) { return !r; });
    // An item already listed keeps its earlier place, which decides what GetItem finds first.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.emplace_back(item);
}

void Injector::UnRegister(InjectItem* item) {
    auto& list = items();
    std::erase_if(list, [item](const engine::Ref<InjectItem>& r) { return !r || r.get() == item; });
}

InjectItem::InjectItem() {
    Injector::Register(this);
}

InjectItem::~InjectItem() {
    Injector::UnRegister(this);
}

void InjectItem::onDestroy() {
    Injector::UnRegister(this);
}
