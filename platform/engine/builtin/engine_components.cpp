/*
 * Teaches the component registry how to build the engine's components from JSON files. Value kinds
 * come first: readers that turn a JSON value into a sprite, skeleton, sound, text asset, layer
 * name or enum. Then each component type is listed with its fields, its setters and the operations
 * that can be called by name. File-backed readers go through the asset service when the context
 * has one, and otherwise resolve the path inside the default assets folder. Bad input ends in an
 * error naming the file or path. The names given here are the file format, so changing one breaks
 * the files that use it.
 */
#include "platform/engine/builtin/engine_components.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/engine/assets/assets.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/animation/ease.h"
#include "platform/engine/assets/field_reader.h"
#include "platform/engine/core/json_text.h"
#include "platform/engine/core/read_file.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/engine/render/material.h"
#include "platform/engine/animation/skeleton_animation.h"
#include "platform/engine/animation/skeleton_data.h"
#include "platform/engine/animation/skeleton_graphic.h"
#include "platform/engine/animation/sprite_flash.h"
#include "platform/engine/render/sorting_layers.h"
#include "platform/engine/audio/sound_synth.h"
#include "platform/engine/render/sprite_desc.h"
#include "platform/engine/render/sprite_mask.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/trail_renderer.h"
#include "platform/engine/animation/tween.h"
#include "platform/engine/animation/tween_animation.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_canvas_group.h"
#include "platform/engine/ui/ui_grid_layout.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect_mask.h"
#include "platform/engine/ui/ui_recycling_list.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "platform/engine/ui/ui_scroll_view.h"
#include "platform/engine/ui/ui_text.h"
#include "platform/engine/ui/ui_toggle.h"

namespace engine {

namespace {

// ---------------------------------------------------------------- value kinds

// Makes the pictures files describe, on whichever thread reads the file.
class SpriteMaker {
public:
    // Kept as a weak reference, because copies of this object live on in the registry's readers
    // and should not keep the media source alive.
    explicit SpriteMaker(const std::shared_ptr<MediaSource>& media) : media_(media) {}

    // Runs `use` with the sprite context for the file `ctx` is reading.
    template <class F>
    auto withContext(const FieldContext& ctx, F use) const {
        // Stands in when the media source is gone or was never given, so `context.media` is not
        // null. It is shared by all calls of the same instantiation.
        static NullMediaSource none;
        // Held for the whole call, so that the source cannot go mid-picture.
        std::shared_ptr<MediaSource> held = media_.lock();
        SpriteContext context;
        context.media = held ? held.get() : &none;
        // Without an asset service the context keeps its default assets root.
        if (Assets* assets = ctx.assets()) context.assetsRoot = assets->root();
        // The context is a local and the source is held just for this call, so `use` must return
        // finished results and keep no pointer to either.
        return use(context);
    }

    // Reads the description, then draws it. JSON null means no sprite and is not an error; a
    // description that does not read and a picture that cannot be made both raise an error.
    std::shared_ptr<Sprite> sprite(const Json& j, FieldContext& ctx) const {
        if (j.is_null()) return nullptr;
        SpriteDesc desc;
        try {
            desc = readSpriteDesc(j, ctx.path());
        } catch (const FieldError& e) {
            // FieldError knows the field path but not the file, so the file's name is put in front
            // and the error becomes the kind that asset loading reports.
            throw AssetError(ctx.file() + ": " + e.what());
        }
        SpriteResult made = withContext(
            ctx, [&](const SpriteContext& context) { return makeSprite(desc, context); });
        // ctx.fail does not return; the code after such calls relies on that.
        if (!made) ctx.fail("cannot make the sprite: " + made.error);
        return made.sprite;
    }

    // Draws, all at once, the pictures of every sprite a document describes, so
    // that its sprite fields find them ready. A sprite is any object of the
    // document that reads as a sprite description; one that does not read, or
    // is not a sprite field after all, costs a picture and changes nothing.
    void warm(const Json& document, FieldContext& ctx) const {
        std::vector<SpriteDesc> found;
        gather(document, found);
        // Drawing together gains nothing for a single sprite, so that one is left to its own
        // field.
        if (found.size() < 2) return;
        withContext(ctx, [&](const SpriteContext& context) {
            warmSprites(std::move(found), context);
            return 0;
        });
    }

    // Loads skeleton data by its path under the assets folder. Both ways of loading run inside
    // withContext, because parsing may need the sprite context to make the skeleton's pictures.
    std::shared_ptr<const SkeletonData> skeleton(const Json& j, FieldContext& ctx) const {
        if (j.is_null()) return nullptr;
        std::string path = field::readString(j, ctx);
        // checkAssetPath returns a reason when the path is unacceptable and nothing when it is
        // fine, so a value here means refusal.
        if (auto why = checkAssetPath(path)) ctx.fail("skeleton path \"" + path + "\" " + *why);
        SkeletonDataResult loaded = withContext(ctx, [&](const SpriteContext& context) {
            SkeletonLoadOptions options;
            // Points at the context on the stack, so loading has to finish before this lambda
            // returns.
            options.sprites = &context;
            Assets* assets = ctx.assets();
            if (!assets) {
                std::string why;
                // Resolves the path to a real one that must lie inside the assets folder;
                // otherwise `why` holds the reason.
                auto real = realPathInside(resolvedFolder(context.assetsRoot), path, why);
                if (!real) return SkeletonDataResult{nullptr, path + ": " + why};
                return SkeletonData::load(*real, options, path);
            }
            // Through the asset service: its path rules, and one read of the file.
            LoadResult text = assets->loadFile(path, TextAsset::kKind);
            if (!text) return SkeletonDataResult{nullptr, text.error};
            // The text is parsed under the display name the asset service gives the path, so its
            // messages match the service's own.
            return SkeletonData::parse(text.as<TextAsset>()->text(), assets->displayName(path),
                                       options);
        });
        if (!loaded) ctx.fail(loaded.error);
        return loaded.data;
    }

private:
    // Walks the whole document depth first and collects the objects that look like sprites. The
    // key test is a cheap filter before the full read: {"shape": ...} is tried, while an object
    // with a "type" is searched member by member instead.
    static void gather(const Json& j, std::vector<SpriteDesc>& found) {
        if (j.is_array()) {
            for (const Json& element : j) gather(element, found);
            return;
        }
        if (!j.is_object()) return;
        // Components ("type") are never sprites; their fields may hold some.
        if (!j.contains("type") &&
            (j.contains("emoji") || j.contains("text") || j.contains("shape"))) {
            try {
                // The field path is left empty because any error from this read is thrown away.
                found.push_back(readSpriteDesc(j, ""));
            } catch (const std::exception&) {
                // Not a sprite, or a bad one: the field that holds it says so.
            }
            // A candidate is not searched further, whether or not it read as a sprite.
            return;
        }
        // Iterating a JSON object yields its values, so nested objects and arrays are reached at
        // any depth.
        for (const Json& member : j) gather(member, found);
    }

    std::weak_ptr<MediaSource> media_;
};

// A sound description file by its path under the assets folder, synthesised
// into a clip named after the file's stem.
std::shared_ptr<const AudioClip> readClipField(const Json& j, FieldContext& ctx) {
    // Null gives no clip. Each other outcome is a clip whose samples are not yet made, or a
    // failure.
    if (j.is_null()) return nullptr;
    std::string path = field::readString(j, ctx);
    if (auto why = checkAssetPath(path)) ctx.fail("sound path \"" + path + "\" " + *why);
    std::string error;
    std::shared_ptr<AudioClip> clip;
    if (Assets* assets = ctx.assets()) {
        // Read as a plain text asset, so the asset service's path rules and file handling apply to
        // sounds as well.
        LoadResult text = assets->loadFile(path, TextAsset::kKind);
        if (!text) ctx.fail(text.error);
        // Used in the parse messages below, so they name the file as the asset service does.
        const std::string file = assets->displayName(path);
        auto value = parseJsonText(text.as<TextAsset>()->text(), file, error);
        if (!value) ctx.fail(error);
        // A bad description leaves `clip` null with `error` set, which the shared check at the end
        // reports.
        if (auto desc = parseSoundDesc(*value, file, error))
            clip = synthesizeWhenNeeded(*desc, std::filesystem::path(path).stem().string());
    } else if (auto real = realPathInside(resolvedFolder(SpriteContext().assetsRoot), path, error)) {
        clip = loadSoundFile(*real, error);
    } else {
        // realPathInside gives a bare reason, so the path is added here; loadSoundFile puts the
        // file name in its own messages.
        error = path + ": " + error;
    }
    // The one exit for failures that only left `clip` null: a bad description, a path outside the
    // folder or an unreadable file.
    if (!clip) ctx.fail(error);
    return clip;
}

// A text file by its path under the assets folder, read whole.
std::shared_ptr<const TextAsset> readTextField(const Json& j, FieldContext& ctx) {
    // A null field means no text asset, which differs from an empty file: that one gives an asset
    // with empty text.
    if (j.is_null()) return nullptr;
    std::string path = field::readString(j, ctx);
    if (auto why = checkAssetPath(path)) ctx.fail("text path \"" + path + "\" " + *why);
    if (Assets* assets = ctx.assets()) {
        LoadResult text = assets->loadFile(path, TextAsset::kKind);
        if (!text) ctx.fail(text.error);
        // Shares the asset the service loaded, whereas the path below builds a new one from the
        // file's bytes.
        return text.as<TextAsset>();
    }
    std::string why;
    auto real = realPathInside(resolvedFolder(SpriteContext().assetsRoot), path, why);
    if (!real) ctx.fail("text file \"" + path + "\": " + why);
    std::optional<std::string> bytes = readWholeFile(*real, why);
    // The reason is added only when the reader gave one, so the message does not end in a stray
    // colon.
    if (!bytes) ctx.fail("cannot read the text file \"" + path + "\"" + (why.empty() ? "" : ": " + why));
    return std::make_shared<const TextAsset>(std::move(*bytes));
}

// Registers how JSON values become typed values. The component registrations that follow lean on
// these types for their fields.
void registerValueKinds(ComponentRegistry& r, const EngineComponentsOptions& options) {
    // Each reader below captures its own copy of the maker; the copies refer to the same media
    // source.
    SpriteMaker maker(options.media);
    r.registerFieldType<std::shared_ptr<Sprite>>(
        [maker](const Json& j, FieldContext& ctx) { return maker.sprite(j, ctx); });
    // A texture is written in a file just like a sprite; the sprite is made and its texture taken,
    // so a null sprite has to be checked first.
    r.registerFieldType<std::shared_ptr<Texture>>(
        [maker](const Json& j, FieldContext& ctx) -> std::shared_ptr<Texture> {
            std::shared_ptr<Sprite> s = maker.sprite(j, ctx);
            return s ? s->texture() : nullptr;
        });
    r.registerFieldType<std::shared_ptr<const SkeletonData>>(
        [maker](const Json& j, FieldContext& ctx) { return maker.skeleton(j, ctx); });
    // Uses the same maker as the sprite fields, so warming draws with the same media source and
    // assets root as they do.
    r.setDocumentWarmer([maker](const Json& document, FieldContext& ctx) { maker.warm(document, ctx); });
    r.registerFieldType<std::shared_ptr<const AudioClip>>(readClipField);
    r.registerFieldType<std::shared_ptr<const TextAsset>>(readTextField);

    // A project that lists no layers gets the names a default SortingLayers has. The list is then
    // captured by value, so later changes to the options do not reach this reader.
    std::vector<std::string> layers =
        options.sortingLayers.empty() ? SortingLayers().names() : options.sortingLayers;
    // Checks the name while the file is read, so a misspelt layer fails with the list of valid
    // ones. For layers A and B the message ends "(one of: A, B)".
    r.registerFieldType<SortingLayerName>([layers](const Json& j, FieldContext& ctx) {
        std::string name = field::readString(j, ctx);
        for (const std::string& known : layers)
            if (known == name) return SortingLayerName{name};
        std::string list;
        for (const std::string& known : layers) list += (list.empty() ? "" : ", ") + known;
        ctx.fail("unknown sorting layer '" + name + "' (one of: " + list + ")");
    });

    registerEaseNames(r);
    // In these enum tables the string is what a file writes and the value is what the component
    // gets. A new enumerator cannot be used from files until it has a line here.
    r.registerEnum<LoopType>("LoopType",
                             {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}});
    r.registerEnum<TweenAnimationKind>("TweenAnimationKind",
                                       {{"Move", TweenAnimationKind::Move},
                                        {"LocalMove", TweenAnimationKind::LocalMove},
                                        {"Scale", TweenAnimationKind::Scale},
                                        {"Rotate", TweenAnimationKind::Rotate},
                                        {"LocalRotate", TweenAnimationKind::LocalRotate},
                                        {"Fade", TweenAnimationKind::Fade},
                                        {"Color", TweenAnimationKind::Color}});
    r.registerEnum<MaskInteraction>("MaskInteraction",
                                    {{"None", MaskInteraction::None},
                                     {"VisibleInsideMask", MaskInteraction::VisibleInsideMask},
                                     {"VisibleOutsideMask", MaskInteraction::VisibleOutsideMask}});
    r.registerEnum<MaterialLook>("MaterialLook", {{"Normal", MaterialLook::Normal},
                                                  {"Outline", MaterialLook::Outline},
                                                  {"Splash", MaterialLook::Splash},
                                                  {"Flash", MaterialLook::Flash}});
    r.registerEnum<CanvasRenderMode>("CanvasRenderMode",
                                     {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                                      {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera}});
    r.registerEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                              {"UpperCenter", TextAnchor::UpperCenter},
                                              {"UpperRight", TextAnchor::UpperRight},
                                              {"MiddleLeft", TextAnchor::MiddleLeft},
                                              {"MiddleCenter", TextAnchor::MiddleCenter},
                                              {"MiddleRight", TextAnchor::MiddleRight},
                                              {"LowerLeft", TextAnchor::LowerLeft},
                                              {"LowerCenter", TextAnchor::LowerCenter},
                                              {"LowerRight", TextAnchor::LowerRight}});
    r.registerEnum<ImageType>("ImageType",
                              {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    r.registerEnum<LineTextureMode>("LineTextureMode", {{"Stretch", LineTextureMode::Stretch},
                                                        {"Tile", LineTextureMode::Tile}});

    // A material is written inline as an object. Its members are bound directly, and their types,
    // such as MaterialLook and the texture, have their readers registered above.
    r.registerRecord<Material>("Material")
        .field("name", &Material::name)
        .field("look", &Material::look)
        .field("outlineColor", &Material::outlineColor)
        .field("outlineWidth", &Material::outlineWidth)
        .field("splashColor", &Material::splashColor)
        .field("flashAmount", &Material::flashAmount)
        .field("mainTexture", &Material::mainTexture)
        .field("mainTextureScale", &Material::mainTextureScale)
        .field("mainTextureOffset", &Material::mainTextureOffset);
}

// ---------------------------------------------------------------- shared fields

// One end of a sprite mask's custom range, as a file gives it.
struct MaskBound {
    // Until a file says otherwise, an end of the range sits at order 0 of the default layer.
    SortingLayerName sortingLayer{SortingLayers::kDefault};
    int order = 0;
};
// Exists for reading files only: registerWorld unpacks it into the two arguments of
// setCustomRange.
struct MaskRange {
    MaskBound back, front;
};

// Registers T under `name` and gives it the SetEnabled operation, so the components in this file
// share that one without repeating it. The returned handle is used to add the rest.
template <class T>
ComponentType<T> addComponent(ComponentRegistry& r, const std::string& name) {
    auto type = r.add<T>(name);
    type.op("SetEnabled", &Component::setEnabled);
    return type;
}

// Fields common to components derived from Renderer. Each goes through a setter, so the renderer
// sees the change.
template <class T>
void rendererFields(ComponentType<T>& t) {
    // SortingLayerName is a type of its own so that the layer check runs on reading; the setter
    // takes the plain string, hence the unwrapping. The word `template` is required because the
    // type of `t` depends on T.
    t.template property<SortingLayerName>(
         "sortingLayer", [](T& c, SortingLayerName n) { c.setSortingLayerName(std::move(n.name)); })
        .property("sortingOrder", &Renderer::setSortingOrder)
        .property("maskInteraction", &Renderer::setMaskInteraction)
        .property("material", &Renderer::setMaterial);
}

// For Image and Text, which share colour and raycast handling through Graphic.
template <class T>
void graphicFields(ComponentType<T>& t) {
    t.property("color", &Graphic::setColor).property("raycastTarget", &Graphic::setRaycastTarget);
}

// For Button and Toggle. The three colours are plain members written directly, while
// `interactable` goes through its setter both as a file field and as an operation.
template <class T>
void selectableFields(ComponentType<T>& t) {
    // The target graphic is written as a reference to another component and resolved when the
    // property is applied; the setter receives the raw pointer.
    t.property("interactable", &Selectable::setInteractable)
        .template property<Ref<Graphic>>(
            "targetGraphic", [](T& c, const Ref<Graphic>& g) { c.setTargetGraphic(g.get()); })
        .field("normalColor", &Selectable::normalColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .op("SetInteractable", &Selectable::setInteractable);
}

// For the box, circle and polygon colliders. The shape itself differs, so each adds its own size,
// radius or points.
template <class T>
void colliderFields(ComponentType<T>& t) {
    t.property("isTrigger", &Collider2D::setTrigger).property("offset", &Collider2D::setOffset);
}

// Shared by the world and UI skeleton components. The starting animation, loop and time settings
// are plain members, while the skeleton goes through its setter.
template <class T>
void skeletonFields(ComponentType<T>& t) {
    // Operations called by name carry one argument, so the track and the loop flag are fixed here:
    // each animation operation works on track 0, and looping has an operation of its own.
    t.property("skeleton", &SkeletonComponent::setSkeletonData)
        .field("startingAnimation", &SkeletonComponent::startingAnimation)
        .field("loop", &SkeletonComponent::startingLoop)
        .field("timeScale", &SkeletonComponent::timeScale)
        .field("unscaledTime", &SkeletonComponent::unscaledTime)
        .field("color", &SkeletonComponent::color)
        .template opFunction<std::string>(
            "SetAnimation", [](T& s, const std::string& name) { s.setAnimation(0, name, false); })
        .template opFunction<std::string>(
            "SetAnimationLoop",
            [](T& s, const std::string& name) { s.setAnimation(0, name, true); })
        .template opFunction<std::string>(
            "AddAnimation", [](T& s, const std::string& name) { s.addAnimation(0, name, false); })
        .op("ClearTracks", &SkeletonComponent::clearTracks)
        .op("SetToSetupPose", &SkeletonComponent::setToSetupPose);
}

// ---------------------------------------------------------------- components

void registerWorld(ComponentRegistry& r) {
    // Kept in a variable because rendererFields takes a non-const reference, which a temporary
    // cannot bind to. The other types with shared fields do the same.
    auto sprite = addComponent<SpriteRenderer>(r, "SpriteRenderer");
    rendererFields(sprite);
    sprite.property("sprite", &SpriteRenderer::setSprite)
        .property("color", &SpriteRenderer::setColor)
        .property("flipX", &SpriteRenderer::setFlipX)
        .property("flipY", &SpriteRenderer::setFlipY);

    auto line = addComponent<LineRenderer>(r, "LineRenderer");
    rendererFields(line);
    // Width and colour are given for both ends of the line, each through its own setter.
    // `textureMode` reads the LineTextureMode names registered above.
    line.property("positions", &LineRenderer::setPositions)
        .property("useWorldSpace", &LineRenderer::setUseWorldSpace)
        .property("startWidth", &LineRenderer::setStartWidth)
        .property("endWidth", &LineRenderer::setEndWidth)
        .property("startColor", &LineRenderer::setStartColor)
        .property("endColor", &LineRenderer::setEndColor)
        .property("textureMode", &LineRenderer::setTextureMode);

    auto trail = addComponent<TrailRenderer>(r, "TrailRenderer");
    rendererFields(trail);
    // The trail has no positions field, unlike the line; a file gives the time and the minimum
    // vertex distance instead. Clear is offered as an operation.
    trail.property("time", &TrailRenderer::setTime)
        .property("minVertexDistance", &TrailRenderer::setMinVertexDistance)
        .property("startWidth", &TrailRenderer::setStartWidth)
        .property("endWidth", &TrailRenderer::setEndWidth)
        .property("startColor", &TrailRenderer::setStartColor)
        .property("endColor", &TrailRenderer::setEndColor)
        .property("emitting", &TrailRenderer::setEmitting)
        .property("textureMode", &TrailRenderer::setTextureMode)
        .op("Clear", &TrailRenderer::Clear);

    // The bound is registered ahead of the range that contains two of them, and both ahead of the
    // mask property that reads a range.
    r.registerRecord<MaskBound>("SpriteMaskBound")
        .field("sortingLayer", &MaskBound::sortingLayer)
        .field("order", &MaskBound::order);
    r.registerRecord<MaskRange>("SpriteMaskRange")
        .field("back", &MaskRange::back)
        .field("front", &MaskRange::front);
    addComponent<SpriteMask>(r, "SpriteMask")
        .property("sprite", &SpriteMask::setSprite)
        .property("alphaCutoff", &SpriteMask::setAlphaCutoff)
        .property<MaskRange>("customRange", [](SpriteMask& m, const MaskRange& range) {
            // Both ends go over in a single call, each as a layer name and an order, so the mask
            // never sees one new end with one old end.
            m.setCustomRange({range.back.sortingLayer.name, range.back.order},
                             {range.front.sortingLayer.name, range.front.order});
        });

    addComponent<Camera>(r, "Camera")
        .property("orthographicSize", &Camera::setOrthographicSize)
        .property("backgroundColor", &Camera::setBackgroundColor);

    // The colliders differ only in their shape property; trigger and offset come from
    // colliderFields.
    auto box = addComponent<BoxCollider2D>(r, "BoxCollider2D");
    colliderFields(box);
    box.property("size", &BoxCollider2D::setSize);
    auto circle = addComponent<CircleCollider2D>(r, "CircleCollider2D");
    colliderFields(circle);
    circle.property("radius", &CircleCollider2D::setRadius);
    auto polygon = addComponent<PolygonCollider2D>(r, "PolygonCollider2D");
    colliderFields(polygon);
    polygon.property("points", &PolygonCollider2D::setPoints);
    // Gets no trigger or offset field, only its size.
    addComponent<QuadCollider>(r, "QuadCollider").property("size", &QuadCollider::setSize);

    auto skeleton = addComponent<SkeletonAnimation>(r, "SkeletonAnimation");
    skeletonFields(skeleton);
    // The sorting fields are added here and not through rendererFields, because this component
    // keeps layer and order as members of its own.
    skeleton
        .property<SortingLayerName>("sortingLayer",
                                    [](SkeletonAnimation& s, SortingLayerName n) {
                                        // The layer name was checked against the known layers when
                                        // it was read, so it is stored as it is.
                                        s.sortingLayerName = std::move(n.name);
                                    })
        .field("sortingOrder", &SkeletonAnimation::sortingOrder);
}

void registerUi(ComponentRegistry& r) {
    // The camera is a reference to a component, resolved to a pointer when applied. The layer name
    // is unwrapped as in rendererFields.
    addComponent<Canvas>(r, "Canvas")
        .property("renderMode", &Canvas::setRenderMode)
        .property<Ref<Camera>>(
            "worldCamera", [](Canvas& c, const Ref<Camera>& cam) { c.setWorldCamera(cam.get()); })
        .property<SortingLayerName>(
            "sortingLayer",
            [](Canvas& c, SortingLayerName n) { c.setSortingLayerName(std::move(n.name)); })
        .property("sortingOrder", &Canvas::setSortingOrder)
        .property("planeDistance", &Canvas::setPlaneDistance)
        .property("referenceResolution", &Canvas::setReferenceResolution)
        .property("matchWidthOrHeight", &Canvas::setMatchWidthOrHeight);

    // Position and size are given relative to anchors: a file sets the two anchors, the pivot, the
    // anchored position and the size delta, each through a setter.
    addComponent<RectTransform>(r, "RectTransform")
        .property("anchorMin", &RectTransform::setAnchorMin)
        .property("anchorMax", &RectTransform::setAnchorMax)
        .property("pivot", &RectTransform::setPivot)
        .property("anchoredPosition", &RectTransform::setAnchoredPosition)
        .property("sizeDelta", &RectTransform::setSizeDelta);

    auto image = addComponent<Image>(r, "Image");
    graphicFields(image);
    // "type" names the component in a file, so the image's type is "imageType".
    image.property("sprite", &Image::setSprite)
        .property("imageType", &Image::setType)
        .property("fillAmount", &Image::setFillAmount)
        .property("preserveAspect", &Image::setPreserveAspect)
        .op("SetFillAmount", &Image::setFillAmount);

    auto text = addComponent<Text>(r, "Text");
    graphicFields(text);
    // `text` and SetText share one setter, so text set from a file and text set by a callback are
    // treated alike.
    text.property("text", &Text::setText)
        .property("fontSize", &Text::setFontSize)
        .property("alignment", &Text::setAlignment)
        .property("wrap", &Text::setWrap)
        .property("richText", &Text::setRichText)
        .property("lineSpacing", &Text::setLineSpacing)
        .op("SetText", &Text::setText);

    auto button = addComponent<Button>(r, "Button");
    selectableFields(button);
    button
        .property<CallbackList>(
            "onClick",
            [](Button& b, CallbackList calls) {
                // An empty list subscribes nothing, so the button carries no listener that does no
                // work.
                if (calls.empty()) return;
                // The calls are moved into the listener, which then owns them; the parameter is
                // gone once this setter returns.
                b.onClick.subscribe([calls = std::move(calls)] { calls.invoke(); });
            })
        .op("Click", &Button::click);

    auto toggle = addComponent<Toggle>(r, "Toggle");
    selectableFields(toggle);
    // Set without notifying: nothing listens while a copy is being built.
    toggle.property<bool>("isOn", [](Toggle& t, bool on) { t.setIsOn(on, false); })
        .property<Ref<GameObject>>(
            "graphic", [](Toggle& t, const Ref<GameObject>& g) { t.setGraphic(g.get()); })
        .property<CallbackListOf<bool>>(
            "onValueChanged",
            [](Toggle& t, CallbackListOf<bool> calls) {
                if (calls.empty()) return;
                // The toggle's new state is handed on to the calls, which therefore can act on the
                // value; the button's calls get none.
                t.onValueChanged.subscribe(
                    [calls = std::move(calls)](bool on) { calls.invoke(on); });
            })
        .opFunction<bool>("SetIsOn", [](Toggle& t, bool on) { t.setIsOn(on); });

    // Alpha can be set from a file and, through SetAlpha, by name at run time; the two other
    // settings are file fields only.
    addComponent<CanvasGroup>(r, "CanvasGroup")
        .property("alpha", &CanvasGroup::setAlpha)
        .property("interactable", &CanvasGroup::setInteractable)
        .property("blocksRaycasts", &CanvasGroup::setBlocksRaycasts)
        .op("SetAlpha", &CanvasGroup::setAlpha);

    // The direction switches are plain members. Content and viewport are references to
    // RectTransforms elsewhere and are passed on as pointers.
    addComponent<ScrollView>(r, "ScrollView")
        .field("horizontal", &ScrollView::horizontal)
        .field("vertical", &ScrollView::vertical)
        .property<Ref<RectTransform>>(
            "content", [](ScrollView& s, const Ref<RectTransform>& rt) { s.setContent(rt.get()); })
        .property<Ref<RectTransform>>("viewport", [](ScrollView& s, const Ref<RectTransform>& rt) {
            s.setViewport(rt.get());
        });

    // All plain members: reading a file writes them directly, with no setter to react.
    addComponent<GridLayout>(r, "GridLayout")
        .field("cellSize", &GridLayout::cellSize)
        .field("spacing", &GridLayout::spacing)
        .field("paddingLeft", &GridLayout::paddingLeft)
        .field("paddingRight", &GridLayout::paddingRight)
        .field("paddingTop", &GridLayout::paddingTop)
        .field("paddingBottom", &GridLayout::paddingBottom)
        .field("columns", &GridLayout::columns)
        .field("fitHeight", &GridLayout::fitHeight);

    // Has no fields of its own; registering it makes the type usable in files and gives it
    // SetEnabled.
    addComponent<RectMask>(r, "RectMask");
    addComponent<RecyclingList>(r, "RecyclingList").field("itemPrefab", &RecyclingList::itemPrefab);

    // Takes its colour from skeletonFields. graphicFields is not applied, so `raycastTarget` is
    // not a field here, and neither are the sorting fields of SkeletonAnimation.
    auto skeleton = addComponent<SkeletonGraphic>(r, "SkeletonGraphic");
    skeletonFields(skeleton);
}

// The tween settings are plain members, so a file fills them all in without starting anything; the
// operations drive the animation by name.
void registerTweens(ComponentRegistry& r) {
    // "id" names the component in a file, so the animation's own id is "animationId".
    addComponent<TweenAnimation>(r, "TweenAnimation")
        .field("animationId", &TweenAnimation::id)
        .field("kind", &TweenAnimation::kind)
        .field("endValue", &TweenAnimation::endValue)
        .field("endAlpha", &TweenAnimation::endAlpha)
        .field("endColor", &TweenAnimation::endColor)
        .field("duration", &TweenAnimation::duration)
        .field("delay", &TweenAnimation::delay)
        .field("ease", &TweenAnimation::ease)
        .field("loops", &TweenAnimation::loops)
        .field("loopType", &TweenAnimation::loopType)
        .field("relative", &TweenAnimation::relative)
        .field("from", &TweenAnimation::from)
        .field("unscaled", &TweenAnimation::unscaled)
        .field("autoplay", &TweenAnimation::autoplay)
        .op("Play", &TweenAnimation::play)
        .op("Restart", &TweenAnimation::restart)
        .op("Rewind", &TweenAnimation::rewind)
        .op("Pause", &TweenAnimation::pause)
        .op("Complete", &TweenAnimation::complete)
        .op("Stop", &TweenAnimation::stop);
    // Duration and amount come from the file, while Flash and Stop are there to be triggered by
    // name.
    addComponent<SpriteFlash>(r, "SpriteFlash")
        .field("duration", &SpriteFlash::duration)
        .field("amount", &SpriteFlash::amount)
        .op("Flash", &SpriteFlash::Flash)
        .op("Stop", &SpriteFlash::Stop);
}

void registerAudio(ComponentRegistry& r) {
    // The clip field is read by readClipField, so naming a sound in a file checks its description
    // but makes no samples. Volume and mute use the same setters as fields and as operations, so a
    // change made by name also reaches sounds already playing.
    addComponent<AudioSource>(r, "AudioSource")
        .property("clip", &AudioSource::setClip)
        .property("volume", &AudioSource::setVolume)
        .property("loop", &AudioSource::setLoop)
        .property("mute", &AudioSource::setMute)
        .op("Play", &AudioSource::play)
        .op("Pause", &AudioSource::pause)
        .op("UnPause", &AudioSource::unPause)
        .op("Stop", &AudioSource::stop)
        .op("SetMute", &AudioSource::setMute)
        .op("SetVolume", &AudioSource::setVolume);
}

}  // namespace

void registerEaseNames(ComponentRegistry& registry) {
    std::vector<std::pair<std::string, Ease>> names;
    // Walks the enum by number, which needs Ease to run from 0 without gaps and to end at Spring.
    // An ease added after Spring would be left out.
    for (int i = 0; i <= static_cast<int>(Ease::Spring); ++i) {
        const auto ease = static_cast<Ease>(i);
        // The name comes from easeName, so files use the same spelling as the rest of the engine
        // and there is no second table to maintain.
        names.emplace_back(std::string(easeName(ease)), ease);
    }
    registry.registerEnum<Ease>("Ease", names);
}

// The single entry point. Value kinds are registered ahead of the components whose fields use
// them. The colour targets at the end do not belong to `registry`; they go to the tween system's
// own table.
void registerEngineComponents(ComponentRegistry& registry, const EngineComponentsOptions& options) {
    registerValueKinds(registry, options);
    registerWorld(registry);
    registerUi(registry);
    registerTweens(registry);
    registerAudio(registry);
    registerEngineColorTargets();
}

// Tells colour tweens how to read and write the colour of each component type, as a pair of
// functions per type.
void registerEngineColorTargets(TweenColorTargets& targets) {
    // A canvas group has no colour, only alpha. It reads as white with that alpha, so 0.5 becomes
    // white at 0.5, and writing uses the alpha and drops the rest.
    targets.add<CanvasGroup>(
        [](const CanvasGroup& g) { return Color::white().withAlpha(g.alpha()); },
        [](CanvasGroup& g, Color c) { g.setAlpha(c.a); });
    targets.add<SpriteRenderer>([](const SpriteRenderer& s) { return s.color(); },
                                [](SpriteRenderer& s, Color c) { s.setColor(c); });
    targets.add<Image>([](const Image& i) { return i.color(); },
                       [](Image& i, Color c) { i.setColor(c); });
    targets.add<Text>([](const Text& t) { return t.color(); },
                      [](Text& t, Color c) { t.setColor(c); });
    // Registered for the base class that SkeletonAnimation and SkeletonGraphic have in common. The
    // colour is a plain member, so it is assigned directly.
    targets.add<SkeletonComponent>([](const SkeletonComponent& s) { return s.color; },
                                   [](SkeletonComponent& s, Color c) { s.color = c; });
}

}  // namespace engine
