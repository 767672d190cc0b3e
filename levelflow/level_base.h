#pragma once
// The base of every level class: the component on the root of a level object.
// It holds what all levels share (texts, kind, hint object, tick and cross)
// and the one completion path back to the level manager.

#include <string>

#include "levelflow/level_type.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {
class SpriteRenderer;
}

class LevelBase : public engine::Component {
public:
    LevelType levelType = LevelType::Erase;
    // The riddle shown in the HUD.
    std::string title = "writing something here!!!";
    // The text passed to the win popup.
    std::string titleWin = "writing win text here!!!";
    // The text the hint popup shows.
    std::string tileHint = "hint here!!!";
    // Seconds a level waits between its success and CompleteLevel(); for the level classes.
    float delayWin = 1;
    // Revealed by ShowHint(); may be empty.
    engine::Ref<engine::GameObject> hintObj;
    // The success mark; may be empty.
    engine::Ref<engine::SpriteRenderer> tick;
    // The wrong-move cross; may be empty.
    engine::Ref<engine::SpriteRenderer> falseIcon;
    bool endLevel = false;
    bool isSuccess = false;
    // Stays set for the rest of the level once the hint was revealed.
    bool isShowHint = false;

    // Once, when the level starts; nothing in the base.
    virtual void BeginLevel() {}
    // Sets endLevel; overrides call the base.
    virtual void EndLevel();
    // The one way a level reports that it is solved.
    virtual void CompleteLevel();
    // Reveals the level's hint.
    virtual void ShowHint();

    // Takes the title, hint and win texts of this level from the localised
    // table (by the object's name) when it has them; hides tick and hintObj.
    void InitLocalized();
    // Counts a mistake; the third opens the hint tutorial unless the hint was revealed.
    void Warning();
    // The soft-impact haptic of a correct move.
    void Success();
    // Shows the cross at `position` (local to the cross's parent) and counts a mistake.
    void ShowFalseIcon(engine::Vec3 position);
    // Authoring aid: tick = the sprite renderer of the child named "tick".
    void FindTick();
    // The success mark pops in (0.5 s, out-back) and fades in over 0.25 s,
    // then fades out again 2 s later; nothing without a tick.
    void ShowTick();

    std::string typeName() const override { return "LevelBase"; }
};
