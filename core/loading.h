#pragma once
// The loading-bar helper: runs a list of actions spread over time while a UI
// bar fills, then a final seven-second wait in which the bar fills from half
// to full, and then notifies "END_LOADING".
//
// Actions run as deferred calls (unscaled time); the bar's tweens and the
// final wait follow scaled time.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/ui/ui_rect_transform.h"

class Loading : public engine::Component {
public:
    // Run in order by Invoke; emptied once the last has run.
    std::vector<std::function<void()>> sequence;
    // The bar; its width shows the progress.
    engine::Ref<engine::RectTransform> sr;

    // Action k runs (k + 1) × `time` seconds from now; the bar fills over all of them.
    void Invoke(float time, std::function<void()> onComplete = {});
    // Action k runs times[0] + … + times[k] seconds from now; the bar fills to
    // half over the sum of `times`. Actions beyond the times given run with the last.
    void Invoke(const std::vector<float>& times, std::function<void()> onComplete = {});
    // Set once the final wait has ended and "END_LOADING" has gone out; what
    // waits for that announcement and comes later need not wait.
    bool ended() const { return ended_; }

    std::string typeName() const override { return "Loading"; }

private:
    void ClearSequenceAfter(float seconds);
    void FillBar(float toWidth, float seconds, std::function<void()> onComplete);
    engine::Routine FinalWait(std::function<void()> onComplete);
    void SetBarWidth(float width);

    bool ended_ = false;
};
