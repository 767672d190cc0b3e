#include "ui/sequence_active.h"

#include <string>

#include "core/timer.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/log.h"

void SequenceActive::Next() {
    ++index;
    engine::GameObject& self = gameObject();
    const std::size_t count = self.childCount();
    engine::log(std::to_string(index) + "-" + std::to_string(count));
    for (std::size_t i = 0; i < count; ++i) {
        engine::GameObject* child = self.child(i);
        const bool turn = static_cast<int>(i) == index;
        if (i >= delay.size()) {
            child->setActive(turn);
        } else if (turn) {
            // A later Next() may have moved on before the delay ran out: the
            // child is shown only if it is still its turn.
            const int due = index;
            Timer::DelayedCall(delay[i], [self = engine::Ref<SequenceActive>(this),
                                          target = engine::Ref<engine::GameObject>(child), due] {
                if (self && target && self->index == due) target->setActive(true);
            });
        } else {
            child->setActive(false);
        }
    }
}
