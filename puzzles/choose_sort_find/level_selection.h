#pragma once
// Selection levels: several answers are shown; the player taps the right one,
// or all of them in array order. Each answer is a SelectItem that reports its
// taps; LevelSelection judges them. ItemDeselect is an answer chosen by
// dropping something near it.

#include <functional>
#include <vector>

#include "levelflow/level_base.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/input/pointer_dispatch.h"
#include "ui/data_animation.h"

// One answer; needs a 2D collider on its own object.
class SelectItem : public engine::Component, public engine::PointerHandler {
public:
    // The placement of the rewarded video that unlocks a needShowAds answer.
    static constexpr const char* kAdsPlacement = "Click More";

    bool isCorrect = false;
    // After one tap the answer stops reacting.
    bool isOnce = false;
    // Reacts to taps only while set.
    bool interact = true;
    // Activated when the answer is taken; optional.
    engine::Ref<engine::GameObject> check;
    // Code-side subscribers, called with isCorrect.
    std::vector<std::function<void(bool)>> onClick;
    engine::CallbackListOf<bool> selectEvent;
    // Played delayAnim seconds (real time) after the answer is taken.
    DataAnimation dataAnimation;
    // The answer is taken only after a rewarded video.
    bool needShowAds = false;
    float delayAnim = 0;

    void SetInterect(bool value) { interact = value; }
    void onMouseDown() override;
    // True while the answer reports a taking that a rewarded video paid out
    // after the press that asked for it: the press then in hand, if any, is
    // the video's own (its close button), not a tap on the level.
    bool reportingAfterVideo() const { return afterVideo_; }

    std::string typeName() const override { return "SelectItem"; }

private:
    void select(bool afterVideo = false);

    bool afterVideo_ = false;
};

// An answer chosen by releasing the `check` object near it.
class ItemDeselect : public engine::Component {
public:
    bool isCorrect = false;
    bool isOnce = false;
    bool interact = true;
    engine::Ref<engine::GameObject> check;
    std::vector<std::function<void(bool)>> onClick;
    engine::CallbackListOf<bool> selectEvent;
    DataAnimation dataAnimation;
    // World units around the component's own position.
    float radiusClick = 2;

    std::string typeName() const override { return "ItemDeselect"; }

protected:
    void update() override;
};

// A drop spot: plays its animations whenever `target` is released within radiusCheck.
class ItemAction : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    float radiusCheck = 0.5f;
    engine::Vec3 offset{0, 0, 0};
    std::vector<DataAnimation> dataAnimations;
    engine::CallbackList onCorrect;

    std::string typeName() const override { return "ItemAction"; }

protected:
    void update() override;
};

class LevelSelection : public LevelBase {
public:
    struct CorrectAnimData {
        // One per answer index.
        std::vector<DataAnimation> dataAnimation;
        void PlayAnim(int index) const;
    };
    struct WinData {
        std::vector<DataAnimation> dataAnimation;
        engine::CallbackList onComplete;
        engine::CallbackList showAdsOnWin;
        float delayShow = 0;
        // onComplete, the animations, then showAdsOnWin delayShow seconds later.
        void Invoke(engine::Engine& engine) const;
    };

    // The answers; the index identifies an answer.
    std::vector<engine::Ref<SelectItem>> selectionItem;
    CorrectAnimData dataAnimations;
    WinData winData;
    // All answers in array order; otherwise one correct answer wins.
    bool isSequence = false;
    // Sequence mode: the answer expected next.
    int currentIndex = 0;

    // Subscribes to every answer's reports.
    void BeginLevel() override;
    // Judges a report of answer `index` with its correctness.
    void Check(bool correct, int index);

    std::string typeName() const override { return "LevelSelection"; }

private:
    bool pressOnUi() const;
    engine::Vec3 answerPosition(int index) const;
};
