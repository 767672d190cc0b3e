#pragma once
// A registry of live InjectItem components, in registration order, for
// finding one by type without a scene search.

#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"

class InjectItem : public engine::Component {
public:
    // Registers on creation and unregisters on destruction (in the constructor
    // and destructor, so that no subclass can skip them).
    InjectItem();
    ~InjectItem() override;

protected:
    void onDestroy() override;
};

class Injector {
public:
    static void Register(InjectItem* item);
    static void UnRegister(InjectItem* item);

    // The first registered live item that is a T, or null.
    template <class T>
    static T* GetItem() {
        for (auto& ref : items())
            if (InjectItem* item = ref.get(); item && item->isAlive())
                if (auto* t = dynamic_cast<T*>(item)) return t;
        return nullptr;
    }
    template <class T>
    static bool GetItem(T*& item) {
        item = GetItem<T>();
        return item != nullptr;
    }

    static const std::vector<engine::Ref<InjectItem>>& injectItems() { return items(); }

private:
    static std::vector<engine::Ref<InjectItem>>& items();
};
