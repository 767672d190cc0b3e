#pragma once
// Anything the player picks up and drags: a tool (eraser, pencil, magnifier)
// or a scene object. It does not move itself; a controller selects it under
// the finger, moves it, and releases it. The item supplies the look of being
// picked up and put back (sorting layer, picture, scale pop, collider
// switch-off) and the way home.

#include <memory>

#include "levelflow/level_type.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/reactive/reactive.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/animation/tween.h"

class ItemDrag : public engine::Component {
public:
    // Sorting layers of the icon while picked up and at rest.
    static constexpr const char* sortingSelect = "ItemSelect";
    static constexpr const char* sortingDeselect = "Front";
    // Seconds after OnSelect until the collider goes off.
    static constexpr double kColliderOffDelay = 0.1;
    // Seconds of every scale pop.
    static constexpr float kScaleDuration = 0.2f;

    bool isSelect = false;
    engine::Ref<engine::SpriteRenderer> icon;
    std::shared_ptr<engine::Sprite> iconSelect;
    std::shared_ptr<engine::Sprite> iconNomal;
    // The item's own collider, by which controllers find it.
    engine::Ref<engine::Collider2D> collider;
    // The kind of level this item is the tool for.
    LevelType levelType = LevelType::Erase;
    // Local position and scale when the object was created: home.
    engine::Vec3 initPos;
    engine::Vec3 initScale{1, 1, 1};
    bool needChangeSortOrder = true;
    // Applied at once on release, before the pop back to initScale.
    float deSelectScale = 0.75f;
    // Of initScale, while picked up.
    float selectScale = 1.15f;
    // The pending collider switch-off started by OnSelect; empty when none.
    engine::Disposable disposable;

    // Picked up: grows, shows iconSelect, and lets probes see through it 0.1 s later.
    virtual void OnSelect();
    // Put down where it is, back to normal scale with its collider on.
    virtual void OnDeselect();
    // Back home at once, at rest.
    virtual void SetBack();

    bool isToolFor(LevelType levelKind) const { return levelType == levelKind; }

    std::string typeName() const override { return "ItemDrag"; }

protected:
    void awake() override;
    void onDestroy() override;

    // Cancels a pending switch-off and turns the collider on.
    void restoreCollider();
    void setSortingLayer(const char* layer);
    void setIcon(const std::shared_ptr<engine::Sprite>& sprite);
    // Tweens the local scale to `to`, replacing this item's running scale pop.
    void popScaleTo(engine::Vec3 to);

private:
    engine::TweenId scaleTween_;
};
