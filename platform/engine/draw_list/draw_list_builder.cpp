/*
 * Turns the engine's enabled renderers, skeletons, canvases and sprite masks into one ordered list
 * of draw commands in target pixels, with y pointing down. build collects them in creation order,
 * sorts them back to front and then emits triangles item by item, merging neighbours where it can.
 * World geometry goes through CameraView::toTarget, while canvas geometry is already in screen
 * pixels and only has its y flipped. Renderers in a row with the same mask mode and masks share
 * one group between a begin and an end command. `looks_` and `texts_` serve the drawing and are
 * told separately, through endFrame, that a frame is over.
 */
#include "platform/engine/draw_list/draw_list_builder.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/engine/render/camera.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/animation/skeleton_animation.h"
#include "platform/engine/animation/skeleton_graphic.h"
#include "platform/engine/render/sorting_layers.h"
#include "platform/engine/render/sprite_mask.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_canvas_group.h"
#include "platform/engine/ui/ui_graphic.h"
#include "platform/engine/ui/ui_rect_mask.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "platform/engine/ui/ui_selectable.h"

namespace engine {

// The orthographic size is half the visible height, and the width follows the target's aspect:
// size 5 on a 1600 by 800 target shows 20 by 10 units. A target without height gets a square view
// instead of a division by zero.
CameraView CameraView::of(const Camera& camera, Vec2 targetSize) {
    CameraView v;
    float h = camera.orthographicSize() * 2;
    float w = targetSize.y > 0 ? h * targetSize.x / targetSize.y : h;
    Vec3 at = camera.transform().position();
    v.visible = {at.x - w / 2, at.y - h / 2, w, h};
    v.targetSize = targetSize;
    v.z = at.z;
    v.background = camera.backgroundColor();
    return v;
}

// Needs a visible area with non-zero width and height. With x from -8 to 8, y from -4 to 4 and a
// 1600 by 800 target, world (0, 4) becomes (800, 0): the top edge lands on row 0.
Vec2 CameraView::toTarget(Vec2 world) const {
    float x = (world.x - visible.x) / visible.width * targetSize.x;
    float y = (world.y - visible.y) / visible.height * targetSize.y;
    return {x, targetSize.y - y};
}

namespace {

// One thing to draw with its sort keys. Exactly one of `renderer`, `canvas` and `skeleton` is set,
// and build branches on which one it is.
struct Item {
    Renderer* renderer = nullptr;
    Canvas* canvas = nullptr;
    bool overlay = false;
    int layer = 0;
    int order = 0;
    float z = 0;
    std::size_t creation = 0;
    SkeletonAnimation* skeleton = nullptr;
};

// Overlay canvases come after everything else and ignore layer and z. Creation order breaks ties,
// so equal keys do not change places from frame to frame.
bool drawnBefore(const Item& a, const Item& b) {
    if (a.overlay != b.overlay) return b.overlay;
    // The sign of z is turned to sort far before near: z 10 and z 2 compare as -10 and -2, so 10
    // is drawn first.
    if (a.overlay) return std::tie(a.order, a.creation) < std::tie(b.order, b.creation);
    // Farther (larger z, the camera looks along +z) is drawn first.
    return std::make_tuple(a.layer, a.order, -a.z, a.creation) < std::make_tuple(b.layer, b.order, -b.z, b.creation);
}

// Appends a batch, merged into the last command when it shares texture and clip.
void emit(std::vector<DrawCommand>& out, TriangleBatch batch, std::optional<IntRect> clip) {
    if (batch.vertices.empty()) return;
    // Only the last command is a candidate, since merging into an earlier one would draw these
    // triangles beneath what came between. A mask command in between also prevents a merge, which
    // keeps triangles inside their group.
    if (!out.empty()) {
        DrawCommand& last = out.back();
        if (last.kind == DrawCommandKind::Triangles && last.batch.texture == batch.texture && last.clip == clip) {
            last.batch.vertices.insert(last.batch.vertices.end(), batch.vertices.begin(), batch.vertices.end());
            return;
        }
    }
    DrawCommand c;
    c.batch = std::move(batch);
    c.clip = clip;
    out.push_back(std::move(c));
}

// One quad per slot sprite, in the space `SlotDraw::transform` maps to.
void appendSlots(const std::vector<SlotDraw>& slots, std::vector<TriangleBatch>& out) {
    for (const SlotDraw& d : slots) {
        // Slots without a sprite, with an empty sprite or fully transparent add no batch, so they
        // do not break up merging either.
        if (!d.sprite || d.sprite->rect().empty() || d.color.a <= 0) continue;
        TriangleBatch b{d.sprite->texture(), {}};
        appendQuad(b, d.transform, d.sprite->localBounds(), d.sprite->uvRect(), d.color);
        out.push_back(std::move(b));
    }
}

// What a canvas draws: a graphic or a skeleton.
struct UiItem {
    Graphic* graphic = nullptr;
    SkeletonGraphic* skeleton = nullptr;
};

// Back to front in hierarchy order, with the rules of Canvas::graphicsInDrawOrder.
void collectUi(const GameObject& o, std::vector<UiItem>& out) {
    if (!o.activeInHierarchy() || !o.isAlive()) return;
    if (auto* c = o.getComponent<Canvas>(); c && !c->enabled()) return;
    for (const auto& owned : o.components()) {
        Component* c = owned.get();
        if (!c->isAlive() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c)) {
            out.push_back({g, nullptr});
        } else if (auto* s = dynamic_cast<SkeletonGraphic*>(c)) {
            out.push_back({nullptr, s});
        }
    }
    for (const auto& child : o.children()) collectUi(*child, out);
}

// Skeleton units shown as canvas units: a sprite at its pixels-per-unit shows
// its pixels one to one at the reference resolution.
constexpr float kCanvasUnitsPerSkeletonUnit = kDefaultPixelsPerUnit;

// Rounds outwards so that partly covered pixels stay inside the clip: x 10.5 with width 5 gives 10
// to 16. For a target 100 high, y 20.5 with height 10 becomes rows 69 to 80 after the flip. A
// negative size ends as 0, which callers treat as nothing to draw.
IntRect toTargetClip(Rect screenUp, Vec2 target) {
    int x0 = static_cast<int>(std::floor(screenUp.x)), x1 = static_cast<int>(std::ceil(screenUp.x + screenUp.width));
    int yTop = static_cast<int>(std::floor(target.y - (screenUp.y + screenUp.height)));
    int yBottom = static_cast<int>(std::ceil(target.y - screenUp.y));
    return {x0, yTop, std::max(0, x1 - x0), std::max(0, yBottom - yTop)};
}

}  // namespace

DrawList DrawListBuilder::build(const Engine& engine, const CameraView& view, double time) {
    DrawList list;
    list.width = static_cast<int>(view.targetSize.x);
    list.height = static_cast<int>(view.targetSize.y);
    list.clearColor = view.background;

    std::vector<Item> items;
    std::vector<SpriteMask*> masks;
    // What is drawn comes from the engine's lists of the four kinds, merged
    // back into creation order (a component of two kinds counts as the first).
    std::vector<std::pair<std::uint64_t, Component*>> drawn;
    for (const auto* kind : {&engine.componentsOfType<Renderer>(), &engine.componentsOfType<Canvas>(),
                             &engine.componentsOfType<SpriteMask>(), &engine.componentsOfType<SkeletonAnimation>()})
        for (Component* c : *kind) drawn.emplace_back(c->creationOrder(), c);
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // unique removes only neighbours, so it relies on the sort above having put the two entries of
    // one component side by side.
    drawn.erase(std::unique(drawn.begin(), drawn.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                drawn.end());
    for (const auto& [creation, c] : drawn) {
        if (!c->enabled()) continue;
        if (auto* r = dynamic_cast<Renderer*>(c)) {
            // Without a camera, renderers and skeletons are left out, but canvases are still
            // drawn.
            if (!view.hasCamera) continue;
            items.push_back({r, nullptr, false, r->sortingLayerIndex(), r->sortingOrder(), r->transform().position().z,
                             creation});
        } else if (auto* cv = dynamic_cast<Canvas*>(c)) {
            if (!cv->isRootAndVisible()) continue;
            bool overlay = !cv->drawsThroughCamera();
            // A canvas drawn through the camera sorts among the sprites by its plane: camera z -10
            // and distance 100 give z 90, behind a sprite at z 0 in the same layer and order.
            items.push_back({nullptr, cv, overlay, cv->sortingLayerIndex(), cv->sortingOrder(),
                             view.z + cv->planeDistance(), creation});
        } else if (auto* m = dynamic_cast<SpriteMask*>(c)) {
            masks.push_back(m);
        } else if (auto* s = dynamic_cast<SkeletonAnimation*>(c)) {
            if (!view.hasCamera || !s->hasSkeleton()) continue;
            int layer = SortingLayers::of(s->engine()).indexOrDefault(s->sortingLayerName);
            items.push_back({nullptr, nullptr, false, layer, s->sortingOrder, s->transform().position().z,
                             creation, s});
        }
    }
    std::stable_sort(items.begin(), items.end(), drawnBefore);

    RenderContext context{looks_, time};
    std::vector<TriangleBatch> batches;
    auto& out = list.commands;
    auto toTarget = [&](TriangleBatch& b) {
        for (Vertex& v : b.vertices) v.position = view.toTarget(v.position);
    };

    // The open masked group: its mode and the masks it was made for.
    MaskInteraction openMode = MaskInteraction::None;
    std::vector<SpriteMask*> openMasks;
    // Does nothing when no group is open, so it can be called before anything that must be drawn
    // unmasked.
    auto closeGroup = [&] {
        if (openMode == MaskInteraction::None) return;
        DrawCommand end;
        end.kind = DrawCommandKind::MaskEnd;
        out.push_back(std::move(end));
        openMode = MaskInteraction::None;
        openMasks.clear();
    };

    for (const Item& item : items) {
        if (item.skeleton) {
            // Skeletons do not take part in sprite masks.
            closeGroup();
            batches.clear();
            appendSlots(item.skeleton->drawList(), batches);
            for (TriangleBatch& b : batches) {
                toTarget(b);
                emit(out, std::move(b), std::nullopt);
            }
            continue;
        }
        if (item.renderer) {
            Renderer& r = *item.renderer;
            MaskInteraction mode = r.maskInteraction();
            // Filled in creation order, so two renderers affected by the same masks get equal
            // lists and can share a group.
            std::vector<SpriteMask*> affecting;
            if (mode != MaskInteraction::None) {
                RendererOrder order{item.layer, item.order};
                for (SpriteMask* m : masks)
                    if (m->sprite() && m->affects(order)) affecting.push_back(m);
                // With no mask in reach, nothing lies inside one, so a renderer visible only
                // inside is skipped; one visible outside is drawn as if unmasked.
                if (affecting.empty()) {
                    if (mode == MaskInteraction::VisibleInsideMask) continue;
                    mode = MaskInteraction::None;
                }
            }
            batches.clear();
            r.appendGeometry(batches, context);
            // Tested before the group is touched, so a renderer without geometry neither closes
            // nor opens one.
            if (batches.empty()) continue;
            if (mode != openMode || affecting != openMasks) {
                closeGroup();
                if (mode != MaskInteraction::None) {
                    DrawCommand begin;
                    begin.kind = DrawCommandKind::MaskBegin;
                    begin.maskMode = mode;
                    for (SpriteMask* m : affecting) m->appendGeometry(begin.mask);
                    for (TriangleBatch& b : begin.mask) toTarget(b);
                    // The whole group uses the cutoff of its earliest created mask. `affecting`
                    // cannot be empty here, because an empty list has already set the mode to
                    // None.
                    begin.alphaCutoff = affecting.front()->alphaCutoff();
                    out.push_back(std::move(begin));
                    openMode = mode;
                    openMasks = affecting;
                }
            }
            for (TriangleBatch& b : batches) {
                toTarget(b);
                emit(out, std::move(b), std::nullopt);
            }
            continue;
        }
        // Canvases are not masked by sprite masks; their clipping comes from RectMask, per
        // element.
        closeGroup();
        Canvas& canvas = *item.canvas;
        std::vector<UiItem> uiItems;
        collectUi(canvas.gameObject(), uiItems);
        for (const UiItem& drawn : uiItems) {
            if (drawn.skeleton) {
                SkeletonGraphic& s = *drawn.skeleton;
                auto* rt = s.getComponent<RectTransform>();
                float alpha = CanvasGroup::alphaOf(s.gameObject());
                if (!rt || !s.skeleton() || alpha <= 0) continue;
                std::optional<IntRect> clip;
                // No RectMask result means no clip at all, whereas an empty clip means the element
                // is fully hidden and is skipped.
                if (auto c = RectMask::clipOf(s.gameObject(), view.targetSize)) clip = toTargetClip(*c, view.targetSize);
                if (clip && clip->empty()) continue;
                // The skeleton's origin sits at the element's pivot.
                const float k = kCanvasUnitsPerSkeletonUnit;
                Affine2 toScreen = rt->localToScreen(view.targetSize) * Affine2{k, 0, 0, k, 0, 0};
                std::vector<SlotDraw> slots;
                // The group's alpha multiplies the skeleton's own: 0.5 in a group at 0.5 is drawn
                // at 0.25.
                s.skeleton()->drawList(toScreen, s.color.withAlpha(s.color.a * alpha), slots);
                batches.clear();
                appendSlots(slots, batches);
                for (TriangleBatch& b : batches) {
                    // Only y changes, as the points are already in pixels: on a target 1080 high,
                    // 100 from the bottom becomes 980 from the top.
                    for (Vertex& v : b.vertices) v.position.y = view.targetSize.y - v.position.y;
                    emit(out, std::move(b), clip);
                }
                continue;
            }
            Graphic* g = drawn.graphic;
            Color tint = Color::white();
            tint.a = CanvasGroup::alphaOf(g->gameObject());
            if (tint.a <= 0) continue;
            // The state tint goes only to the graphic the Selectable names as its target; other
            // graphics below it keep just the group alpha.
            if (auto* s = g->gameObject().getComponentInParent<Selectable>(); s && s->targetGraphic() == g)
                tint = tint * s->currentTint();
            UiDrawContext ui{view.targetSize, tint, texts_};
            batches.clear();
            g->appendUi(batches, ui);
            std::optional<IntRect> clip;
            if (auto c = RectMask::clipOf(g->gameObject(), view.targetSize)) clip = toTargetClip(*c, view.targetSize);
            if (clip && clip->empty()) continue;
            for (TriangleBatch& b : batches) {
                for (Vertex& v : b.vertices) v.position.y = view.targetSize.y - v.position.y;
                emit(out, std::move(b), clip);
            }
        }
    }
    // A group still open after the last item needs its end command too.
    closeGroup();
    return list;
}

// build does not call this, so the caller has to once the frame's lists are built.
void DrawListBuilder::endFrame() {
    looks_.endFrame();
    texts_.endFrame();
}

}  // namespace engine
