/*
 * Checks how JSON scene text becomes live engine components: parsing through a ComponentRegistry,
 * building objects from an ObjectTemplate, and running the callbacks and animations the text
 * describes. Each fixture-based test gets its own Engine and a temporary assets folder. Tests
 * write files there, load them through Assets or call ObjectTemplate::parse directly, and then
 * either instantiate the template and read the components back or compare the error text. A
 * FakeMedia stands in for picture making, so sizes are predictable and the calls can be counted.
 * Asynchronous loads need a tick of the engine before their handle is read.
 */
#include "platform/engine/builtin/engine_components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/engine/assets/assets.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/engine/core/log.h"
#include "platform/engine/animation/skeleton_animation.h"
#include "platform/engine/animation/skeleton_graphic.h"
#include "platform/engine/render/sprite_mask.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/trail_renderer.h"
#include "platform/engine/animation/tween_animation.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_canvas_group.h"
#include "platform/engine/ui/ui_grid_layout.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect_mask.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "platform/engine/ui/ui_scroll_view.h"
#include "platform/engine/ui/ui_text.h"
#include "platform/engine/ui/ui_toggle.h"

using namespace engine;
using testing::HasSubstr;

namespace {

// Makes plain pictures and notes where and on which thread it was asked.
class FakeMedia final : public MediaSource {
public:
    // The picture is twice as wide as it is high, so size 10 gives 20 x 10. The text "fail" is
    // reserved: it takes the error path, and the bad-value cases use it to see a media error
    // carried into the loader's message. The call is noted before that check, so failed requests
    // are recorded too.
    ImageResult renderText(const std::string& text, int size, Color color) override {
        note("text " + text);
        if (text == "fail") return ImageResult::fail("the font has no such glyphs");
        return solid(size * 2, size, color);
    }
    // Gives an opaque red square whose side is the requested size. That lets a test tell from the
    // texture width alone that the size in the JSON arrived, for example 64 in and 64 wide out.
    ImageResult renderEmoji(const std::string& utf8, int size) override {
        note("emoji " + utf8);
        return solid(size, size, {1, 0, 0, 1});
    }
    // Never opens the file, so a scene can name a png that no test has written. The fixed 6 x 4
    // result is what the Image row of the value table recognises by its width of 6. The noted path
    // has forward slashes on every platform, which keeps the comparison with generic_string()
    // valid.
    ImageResult loadPng(const std::filesystem::path& file) override {
        note("png " + file.generic_string());
        return solid(6, 4, {0, 0, 1, 1});
    }
    // Fails for any input and leaves no note, so a call here would show up as a load error and not
    // in calls().
    ImageResult decodePng(std::span<const std::uint8_t>, const std::string& name) override {
        return ImageResult::fail("cannot decode " + name);
    }
    // Writes nothing and returns a text that is never empty. Like decodePng it is not recorded.
    std::string savePng(const Texture&, const std::filesystem::path&) override {
        return "not here";
    }

    // Returns a copy made under the lock, because the loader thread may be appending while the
    // test thread reads. Handing out a reference would let the vector change after the lock is
    // released.
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Entry i is the thread that made entry i of calls(), as long as no new request arrives
    // between the two reads.
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    // Scales channels from 0..1 to 0..255 and cuts off the fraction, so 0.5 becomes 127. Channels
    // must already lie in that range, since converting a float that does not fit into a byte is
    // undefined. The alpha of the colour is dropped and the fill is opaque. The empty second
    // member is the error text of a successful result.
    static ImageResult solid(int w, int h, Color c) {
        Rgba8 fill{static_cast<std::uint8_t>(c.r * 255), static_cast<std::uint8_t>(c.g * 255),
                   static_cast<std::uint8_t>(c.b * 255), 255};
        return {std::make_shared<Texture>(w, h, fill), {}};
    }
    // Both vectors grow under one lock, which is what keeps their indexes in step when requests
    // come from different threads.
    void note(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
        threads_.push_back(std::this_thread::get_id());
    }
    // Mutable so that the const readers can lock it. It guards both vectors below.
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::thread::id> threads_;
};

// Skeleton shared by the tests, written to skeletons/hand.json by the fixture. Its two animations,
// "wave" and the empty "rest", give the callback test something to switch between. The palm is a
// plain rect shape, so loading the skeleton asks nothing of the media source; the test that counts
// exactly one media call depends on that.
constexpr const char* kHandSkeleton = R"({
  "version": 1,
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1}],
  "slots": [{"name": "palm", "bone": "arm", "sprite": {"shape": "rect", "width": 20, "height": 10, "fill": "#FF0000"}}],
  "animations": {
    "wave": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
    "rest": {}
  }
})";

// A scene that uses every engine component, with values unlike the defaults.
constexpr const char* kEveryComponent = R"({
  "objects": [
    {
      "name": "World",
      "children": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "id": "camera", "orthographicSize": 7.5, "backgroundColor": [0.25, 0.5, 0.75]}]},
        {"name": "Sprite", "components": [
          {"type": "SpriteRenderer", "id": "sprite",
           "sprite": {"emoji": "🍎", "size": 32, "ppu": 50, "pivot": [0.5, 0]},
           "color": [1, 0.5, 0, 0.75], "sortingLayer": "Front", "sortingOrder": 3, "flipX": true, "flipY": true,
           "maskInteraction": "VisibleInsideMask",
           "material": {"name": "outlined", "look": "Outline", "outlineColor": [1, 0, 0], "outlineWidth": 4,
                        "splashColor": [0, 1, 0], "flashAmount": 0.5}},
          {"type": "BoxCollider2D", "size": [2, 3], "offset": [0.5, -0.5], "isTrigger": true},
          {"type": "TweenAnimation", "id": "tween", "animationId": "show", "kind": "Scale", "endValue": [2, 3],
           "endAlpha": 0.5, "endColor": [0, 1, 0], "duration": 0.25, "delay": 0.125, "ease": "OutBack",
           "loops": 2, "loopType": "Yoyo", "relative": true, "from": true, "unscaled": true, "autoplay": false}
        ]},
        {"name": "Line", "components": [
          {"type": "LineRenderer", "positions": [[0, 0], [1, 2, 3]], "useWorldSpace": false,
           "startWidth": 0.25, "endWidth": 0.5, "startColor": [0, 1, 0], "endColor": [0, 0, 1, 0.5],
           "textureMode": "Tile", "sortingOrder": -2,
           "material": {"mainTexture": {"shape": "rect", "width": 4, "height": 2}, "mainTextureScale": [2, 1],
                        "mainTextureOffset": [0.5, 0]}}
        ]},
        {"name": "Trail", "components": [
          {"type": "TrailRenderer", "id": "trail", "time": 0.5, "minVertexDistance": 0.25, "startWidth": 0.75,
           "endWidth": 0.125, "startColor": [1, 1, 0], "endColor": [1, 0, 1, 0], "emitting": false,
           "textureMode": "Stretch"}
        ]},
        {"name": "Mask", "components": [
          {"type": "SpriteMask", "sprite": {"shape": "circle", "radius": 8}, "alphaCutoff": 0.5,
           "customRange": {"back": {"sortingLayer": "Default", "order": -1}, "front": {"sortingLayer": "Front", "order": 5}}}
        ]},
        {"name": "Shapes", "components": [
          {"type": "CircleCollider2D", "radius": 0.75, "offset": [1, 1]},
          {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]], "isTrigger": true},
          {"type": "QuadCollider", "size": [3, 4]}
        ]},
        {"name": "Hand", "components": [
          {"type": "SkeletonAnimation", "id": "hand", "skeleton": "skeletons/hand.json", "startingAnimation": "wave",
           "loop": true, "timeScale": 2, "unscaledTime": true, "color": [1, 1, 1, 0.5],
           "sortingLayer": "ItemSelect", "sortingOrder": 7}
        ]},
        {"name": "Music", "components": [
          {"type": "AudioSource", "id": "music", "clip": "sounds/beep.json", "volume": 0.5, "loop": true, "mute": true}
        ]},
        {"name": "Mirror", "id": "mirror"}
      ]
    },
    {
      "name": "UI",
      "components": [
        {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": {"ref": "camera"}, "sortingLayer": "GUI",
         "sortingOrder": 2, "planeDistance": 5, "referenceResolution": [720, 1280], "matchWidthOrHeight": 1}
      ],
      "children": [
        {"name": "Panel", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1],
           "anchoredPosition": [10, -20], "sizeDelta": [-40, -80]},
          {"type": "CanvasGroup", "alpha": 0.5, "interactable": false, "blocksRaycasts": false},
          {"type": "RectMask"},
          {"type": "GridLayout", "cellSize": [120, 80], "spacing": [4, 6], "paddingLeft": 1, "paddingRight": 2,
           "paddingTop": 3, "paddingBottom": 4, "columns": 3, "fitHeight": false}
        ]},
        {"name": "Icon", "id": "icon", "components": [
          {"type": "RectTransform"},
          {"type": "Image", "sprite": {"png": "pictures/icon.png"}, "color": [0.5, 0.5, 0.5], "raycastTarget": false,
           "imageType": "Filled", "fillAmount": 0.25, "preserveAspect": true}
        ]},
        {"name": "Label", "components": [
          {"type": "RectTransform"},
          {"type": "Text", "id": "label", "text": "Hello", "fontSize": 52, "color": [0.125, 0.125, 0.125],
           "alignment": "MiddleCenter", "wrap": false, "richText": false, "lineSpacing": 0.5, "raycastTarget": false}
        ]},
        {"name": "Next", "components": [
          {"type": "RectTransform"},
          {"type": "Image", "id": "nextImage"},
          {"type": "Button", "interactable": true, "targetGraphic": {"ref": "nextImage"},
           "normalColor": [0.875, 0.875, 0.875], "pressedColor": [0.5, 0.5, 0.5], "disabledColor": [0.25, 0.25, 0.25, 0.5],
           "onClick": [
             {"target": "label", "op": "SetText", "arg": "Clicked"},
             {"target": "icon", "op": "SetActive", "arg": false},
             {"target": "celebration", "op": "SetAnimation", "arg": "rest"},
             {"target": "tween", "op": "Play"},
             {"target": "music", "op": "Play"}
           ]}
        ]},
        {"name": "Sound", "components": [
          {"type": "RectTransform"},
          {"type": "Toggle", "isOn": true, "graphic": {"ref": "check"}, "interactable": false,
           "onValueChanged": [{"target": "mirror", "op": "SetActive"}, {"target": "trail", "op": "SetEnabled"}]}
        ], "children": [{"name": "Check", "id": "check", "active": false, "components": [{"type": "RectTransform"}]}]},
        {"name": "List", "components": [
          {"type": "RectTransform"},
          {"type": "ScrollView", "horizontal": true, "vertical": false, "content": {"ref": "content"},
           "viewport": {"ref": "viewport"}}
        ], "children": [
          {"name": "Viewport", "components": [{"type": "RectTransform", "id": "viewport"}, {"type": "RectMask"}],
           "children": [{"name": "Content", "components": [{"type": "RectTransform", "id": "content"}]}]}
        ]},
        {"name": "Celebration", "components": [
          {"type": "RectTransform"},
          {"type": "SkeletonGraphic", "id": "celebration", "skeleton": "skeletons/hand.json",
           "startingAnimation": "wave", "timeScale": 0.5}
        ]}
      ]
    }
  ]
})";

// Six significant digits without trailing zeros, so 7.5 prints as "7.5", 2.0 as "2", and a float
// close to 0.64 as "0.64". This hides rounding noise, but also any difference beyond the sixth
// digit. The longest output, such as "-1.17549e-38", fits the buffer easily.
std::string show(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}
// Without this overload a bool would be promoted to int and print as 1 or 0. A raw pointer also
// converts to bool and would land here, so pointers are compared explicitly before they are shown.
std::string show(bool v) {
    return v ? "true" : "false";
}
// Exact match for int only. A std::size_t or a double converts equally well to float, bool and
// int, which makes the call ambiguous; this is why container sizes and the clip length are cast at
// the call site.
std::string show(int v) {
    return std::to_string(v);
}
// The compound overloads format each part with show(float), so they share its rounding and must
// stay below it.
std::string show(Vec2 v) {
    return "(" + show(v.x) + ", " + show(v.y) + ")";
}
// Prints z even when the JSON gave two numbers: an endValue of [2, 3] reads back as "(2, 3, 0)".
std::string show(Vec3 v) {
    return "(" + show(v.x) + ", " + show(v.y) + ", " + show(v.z) + ")";
}
// Alpha is printed every time, so a colour written with three numbers shows the alpha it was given
// by the parser: [0.25, 0.5, 0.75] reads back as "(0.25, 0.5, 0.75, 1)".
std::string show(Color c) {
    return "(" + show(c.r) + ", " + show(c.g) + ", " + show(c.b) + ", " + show(c.a) + ")";
}

// googletest constructs a new fixture for each test, so no scene, registry or file carries over
// from one to the next. The process id in the folder name keeps test processes that run at the
// same time apart; within one process the tests run one after another and can reuse the name.
class EngineComponentsTest : public testing::Test {
protected:
    // The order matters. A folder left by an earlier process with the same id is removed first,
    // then the files are written, then the registry is filled, and only then does Assets::open
    // receive the folder and the registry. Fatal assertions cannot be used in a constructor, so a
    // failed open is recorded with EXPECT and leaves assets_ null.
    EngineComponentsTest() {
        setConsoleLogging(false);
        root_ = std::filesystem::temp_directory_path() /
                ("engine_components_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        // The first write also creates root_ itself, because root_ is the parent directory of this
        // file.
        write("catalogue.json", "{}");
        write("skeletons/hand.json", kHandSkeleton);
        // One note of 0.25 s, so the clip's expected length is 0.25, and its expected name "beep"
        // is the file name without the extension.
        write("sounds/beep.json",
              R"({"notes": [{"wave": "sine", "frequency": 440, "duration": 0.25}]})");
        // The empty second member keeps the standard sorting layers, the four that the bad-value
        // test finds listed in its error: Default, Front, ItemSelect, GUI.
        registerEngineComponents(registry_, {media_, {}});
        auto opened = Assets::open(engine_, root_, {}, registry_);
        EXPECT_TRUE(opened.value) << opened.error;
        assets_ = opened.value;
    }
    // The fixture's reference to the assets is dropped before their folder is deleted. Console
    // logging is a global switch, so it is turned back on for whatever test runs next in this
    // process.
    ~EngineComponentsTest() override {
        assets_.reset();
        std::filesystem::remove_all(root_);
        setConsoleLogging(true);
    }

    // Takes a path relative to the assets folder, makes missing directories and replaces an
    // existing file. The stream is a temporary that closes at the end of the statement, so the
    // text is on disk before a loader opens it.
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    // Loads a scene file on a loader thread, as the game does.
    std::shared_ptr<const ObjectTemplate> loadScene(const std::string& path,
                                                    std::string* error = nullptr) {
        // The tests count on one tick being enough to complete a request, and the isDone check
        // reports it if that stops being true. A failed load yields a null template and fills
        // *error when the caller passed one, so callers must test the result before they
        // instantiate it.
        AssetHandle h = assets_->loadPathAsync(path, ObjectTemplate::kSceneKind);
        engine_.tick();
        EXPECT_TRUE(h.isDone());
        if (error) *error = h.error();
        return h.as<ObjectTemplate>();
    }
    // Goes through the roots in order, testing the root's own name before its descendants, and the
    // first match wins; scenes used with it need unique names. Inactive objects have to be found
    // as well, since "Mirror" is looked up after it has been switched off. A missing name records
    // a failure that does not stop the test and returns null.
    GameObject* object(const char* name) {
        for (auto& root : engine_.activeScene()->roots()) {
            if (root->name() == name) return root.get();
            if (GameObject* o = root->findDescendant(name)) return o;
        }
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }
    // Returns null, with a failure recorded, when the object or the component is missing. The test
    // carries on after that, so callers check HasFailure() before using a batch of these pointers.
    // An object that is missing reports twice, once from object() and once here.
    template <class T>
    T* find(const char* name) {
        GameObject* o = object(name);
        T* c = o ? o->getComponent<T>() : nullptr;
        EXPECT_TRUE(c) << name;
        return c;
    }

    // Shared with the registry, while the fixture keeps its own pointer so that tests can read the
    // recorded calls afterwards.
    std::shared_ptr<FakeMedia> media_ = std::make_shared<FakeMedia>();
    Engine engine_;
    ComponentRegistry registry_;
    std::filesystem::path root_;
    // Declared last, so even without the explicit reset it would be destroyed before the engine
    // and the registry it was opened with.
    std::shared_ptr<Assets> assets_;
};

// Reads every authored value back as text and compares two tables, one row for a field or group of
// fields. Because the JSON values differ from the defaults, a field that the parser skips shows up
// as a mismatch. When a component gains a field, add it to the JSON, to the actual table and to
// the expected one.
TEST_F(EngineComponentsTest, EveryComponentBuildsWithItsAuthoredValues) {
    write("scenes/every.json", kEveryComponent);
    std::string error;
    auto scene = loadScene("scenes/every.json", &error);
    ASSERT_TRUE(scene) << error;
    // With cloneNames off the objects keep the names from the JSON, which the lookups below search
    // for. No tick follows, so the table sees the components as they were built, before they
    // start.
    scene->instantiateAll(engine_, {.cloneNames = false});

    auto* camera = find<Camera>("Main Camera");
    auto* sprite = find<SpriteRenderer>("Sprite");
    auto* box = find<BoxCollider2D>("Sprite");
    auto* tween = find<TweenAnimation>("Sprite");
    auto* line = find<LineRenderer>("Line");
    auto* trail = find<TrailRenderer>("Trail");
    auto* mask = find<SpriteMask>("Mask");
    auto* circle = find<CircleCollider2D>("Shapes");
    auto* polygon = find<PolygonCollider2D>("Shapes");
    auto* quad = find<QuadCollider>("Shapes");
    auto* hand = find<SkeletonAnimation>("Hand");
    auto* canvas = find<Canvas>("UI");
    auto* panel = find<RectTransform>("Panel");
    auto* group = find<CanvasGroup>("Panel");
    auto* grid = find<GridLayout>("Panel");
    auto* icon = find<Image>("Icon");
    auto* label = find<Text>("Label");
    auto* button = find<Button>("Next");
    auto* toggle = find<Toggle>("Sound");
    auto* list = find<ScrollView>("List");
    auto* celebration = find<SkeletonGraphic>("Celebration");
    auto* music = find<AudioSource>("Music");
    // The table below dereferences all of these pointers, so a single failed lookup has to end the
    // test here instead of crashing it.
    ASSERT_FALSE(HasFailure());
    // This component has no fields in the JSON, so being present is all there is to check, and
    // find() records that itself.
    find<RectMask>("Panel");

    const Material& look = sprite->material();
    const Material& strip = line->material();
    // Some rows hold derived numbers. The emoji is 32 pixels at 50 pixels per unit, giving 32 / 50
    // = 0.64 units. The mask's circle of radius 8 gives a texture 16 wide. Enum values have no
    // show() overload, so those rows print whether the value equals the wanted one. The arguments
    // of affects() are a layer index and an order: Default is 0 and Front is 1, so {1, 5} sits
    // exactly on the front bound.
    std::map<std::string, std::string> actual = {
        {"Camera.orthographicSize", show(camera->orthographicSize())},
        {"Camera.backgroundColor", show(camera->backgroundColor())},
        {"SpriteRenderer.sprite", show(sprite->sprite()->size()) + " ppu " +
                                      show(sprite->sprite()->pixelsPerUnit()) + " pivot " +
                                      show(sprite->sprite()->pivot())},
        {"SpriteRenderer.color", show(sprite->color())},
        {"SpriteRenderer.sortingLayer", sprite->sortingLayerName()},
        {"SpriteRenderer.sortingOrder", show(sprite->sortingOrder())},
        {"SpriteRenderer.flipX", show(sprite->flipX())},
        {"SpriteRenderer.flipY", show(sprite->flipY())},
        {"SpriteRenderer.maskInteraction",
         show(sprite->maskInteraction() == MaskInteraction::VisibleInsideMask)},
        {"SpriteRenderer.material", look.name + " " + show(look.look == MaterialLook::Outline) +
                                        " " + show(look.outlineColor) + " " +
                                        show(look.outlineWidth) + " " + show(look.splashColor) +
                                        " " + show(look.flashAmount)},
        {"BoxCollider2D",
         show(box->size()) + " " + show(box->offset()) + " " + show(box->isTrigger())},
        {"TweenAnimation", tween->id + " " + show(tween->kind == TweenAnimationKind::Scale) + " " +
                               show(tween->endValue) + " " + show(tween->endAlpha) + " " +
                               show(tween->endColor)},
        {"TweenAnimation.timing", show(tween->duration) + " " + show(tween->delay) + " " +
                                      show(tween->ease == Ease::OutBack) + " " +
                                      show(tween->loops) + " " +
                                      show(tween->loopType == LoopType::Yoyo)},
        {"TweenAnimation.switches", show(tween->relative) + " " + show(tween->from) + " " +
                                        show(tween->unscaled) + " " + show(tween->autoplay)},
        {"LineRenderer.positions", show(line->positionCount()) + " " + show(line->position(1))},
        {"LineRenderer", show(line->useWorldSpace()) + " " + show(line->startWidth()) + " " +
                             show(line->endWidth()) + " " + show(line->startColor()) + " " +
                             show(line->endColor()) + " " +
                             show(line->textureMode() == LineTextureMode::Tile) + " " +
                             show(line->sortingOrder())},
        {"LineRenderer.material", show(strip.mainTexture ? strip.mainTexture->width() : 0) + " " +
                                      show(strip.mainTextureScale) + " " +
                                      show(strip.mainTextureOffset)},
        {"TrailRenderer", show(trail->time()) + " " + show(trail->minVertexDistance()) + " " +
                              show(trail->startWidth()) + " " + show(trail->endWidth()) + " " +
                              show(trail->startColor()) + " " + show(trail->endColor()) + " " +
                              show(trail->emitting())},
        {"SpriteMask", show(mask->sprite()->texture()->width()) + " " + show(mask->alphaCutoff()) +
                           " " + show(mask->isCustomRange())},
        {"SpriteMask.customRange",
         show(mask->affects({0, -1})) + " " + show(mask->affects({0, 0})) + " " +
             show(mask->affects({1, 5})) + " " + show(mask->affects({1, 6}))},
        {"CircleCollider2D", show(circle->radius()) + " " + show(circle->offset())},
        {"PolygonCollider2D",
         show(static_cast<int>(polygon->points().size())) + " " + show(polygon->isTrigger())},
        {"QuadCollider", show(quad->size())},
        {"SkeletonAnimation.skeleton",
         show(hand->hasSkeleton()) + " " + show(hand->skeletonData()->slots()[0].image != nullptr)},
        {"SkeletonAnimation", hand->startingAnimation + " " + show(hand->startingLoop) + " " +
                                  show(hand->timeScale) + " " + show(hand->unscaledTime) + " " +
                                  show(hand->color) + " " + hand->sortingLayerName + " " +
                                  show(hand->sortingOrder)},
        {"Canvas", show(canvas->renderMode() == CanvasRenderMode::ScreenSpaceCamera) + " " +
                       show(canvas->worldCamera() == camera) + " " + canvas->sortingLayerName() +
                       " " + show(canvas->sortingOrder()) + " " + show(canvas->planeDistance()) +
                       " " + show(canvas->referenceResolution()) + " " +
                       show(canvas->matchWidthOrHeight())},
        {"RectTransform", show(panel->anchorMin()) + " " + show(panel->anchorMax()) + " " +
                              show(panel->pivot()) + " " + show(panel->anchoredPosition()) + " " +
                              show(panel->sizeDelta())},
        {"CanvasGroup", show(group->alpha()) + " " + show(group->interactable()) + " " +
                            show(group->blocksRaycasts())},
        {"GridLayout", show(grid->cellSize) + " " + show(grid->spacing) + " " +
                           show(grid->paddingLeft) + " " + show(grid->paddingRight) + " " +
                           show(grid->paddingTop) + " " + show(grid->paddingBottom) + " " +
                           show(grid->columns) + " " + show(grid->fitHeight)},
        {"Image", show(icon->sprite()->texture()->width()) + " " + show(icon->color()) + " " +
                      show(icon->raycastTarget()) + " " + show(icon->type() == ImageType::Filled) +
                      " " + show(icon->fillAmount()) + " " + show(icon->preserveAspect())},
        {"Text", label->text() + " " + show(label->fontSize()) + " " + show(label->color()) + " " +
                     show(label->alignment() == TextAnchor::MiddleCenter) + " " +
                     show(label->wrap()) + " " + show(label->richText()) + " " +
                     show(label->lineSpacing()) + " " + show(label->raycastTarget())},
        {"Button", show(button->interactable()) + " " +
                       show(button->targetGraphic() == find<Image>("Next")) + " " +
                       show(button->normalColor) + " " + show(button->pressedColor) + " " +
                       show(button->disabledColor)},
        {"Toggle", show(toggle->isOn()) + " " + toggle->graphic()->name() + " " +
                       show(toggle->interactable())},
        {"ScrollView", show(list->horizontal) + " " + show(list->vertical) + " " +
                           list->content()->gameObject().name() + " " +
                           list->viewport()->gameObject().name()},
        {"SkeletonGraphic",
         show(celebration->hasSkeleton()) + " " + celebration->startingAnimation + " " +
             show(celebration->startingLoop) + " " + show(celebration->timeScale)},
        {"AudioSource",
         music->clip()->name() + " " + show(static_cast<float>(music->clip()->length())) + " " +
             show(music->volume()) + " " + show(music->loop()) + " " + show(music->mute())},
    };
    // Kept as a list so that failures are reported in the order written here. Values that the JSON
    // leaves out appear with what the parser fills in: alpha 1 for colours with three numbers, z 0
    // for a two-number endValue, and false for the loop of the SkeletonGraphic.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Camera.orthographicSize", "7.5"},
        {"Camera.backgroundColor", "(0.25, 0.5, 0.75, 1)"},
        {"SpriteRenderer.sprite", "(0.64, 0.64) ppu 50 pivot (0.5, 0)"},
        {"SpriteRenderer.color", "(1, 0.5, 0, 0.75)"},
        {"SpriteRenderer.sortingLayer", "Front"},
        {"SpriteRenderer.sortingOrder", "3"},
        {"SpriteRenderer.flipX", "true"},
        {"SpriteRenderer.flipY", "true"},
        {"SpriteRenderer.maskInteraction", "true"},
        {"SpriteRenderer.material", "outlined true (1, 0, 0, 1) 4 (0, 1, 0, 1) 0.5"},
        {"BoxCollider2D", "(2, 3) (0.5, -0.5) true"},
        {"TweenAnimation", "show true (2, 3, 0) 0.5 (0, 1, 0, 1)"},
        {"TweenAnimation.timing", "0.25 0.125 true 2 true"},
        {"TweenAnimation.switches", "true true true false"},
        {"LineRenderer.positions", "2 (1, 2, 3)"},
        {"LineRenderer", "false 0.25 0.5 (0, 1, 0, 1) (0, 0, 1, 0.5) true -2"},
        {"LineRenderer.material", "4 (2, 1) (0.5, 0)"},
        {"TrailRenderer", "0.5 0.25 0.75 0.125 (1, 1, 0, 1) (1, 0, 1, 0) false"},
        {"SpriteMask", "16 0.5 true"},
        // Above the back bound and up to the front one.
        {"SpriteMask.customRange", "false true true false"},
        {"CircleCollider2D", "0.75 (1, 1)"},
        {"PolygonCollider2D", "3 true"},
        {"QuadCollider", "(3, 4)"},
        {"SkeletonAnimation.skeleton", "true true"},
        {"SkeletonAnimation", "wave true 2 true (1, 1, 1, 0.5) ItemSelect 7"},
        {"Canvas", "true true GUI 2 5 (720, 1280) 1"},
        {"RectTransform", "(0, 0) (1, 1) (0, 1) (10, -20) (-40, -80)"},
        {"CanvasGroup", "0.5 false false"},
        {"GridLayout", "(120, 80) (4, 6) 1 2 3 4 3 false"},
        {"Image", "6 (0.5, 0.5, 0.5, 1) false true 0.25 true"},
        {"Text", "Hello 52 (0.125, 0.125, 0.125, 1) true false false 0.5 false"},
        {"Button", "true true (0.875, 0.875, 0.875, 1) (0.5, 0.5, 0.5, 1) (0.25, 0.25, 0.25, 0.5)"},
        {"Toggle", "true Check false"},
        {"ScrollView", "true false Content Viewport"},
        {"SkeletonGraphic", "true wave false 0.5"},
        {"AudioSource", "beep 0.25 0.5 true true"},
    };
    // Indexing the map inserts an empty string for a key it lacks. No expected value is empty, so
    // a missing row fails here under its field name.
    for (const auto& [field, value] : expected) EXPECT_EQ(actual[field], value) << field;
    // Catches the opposite slip, a row added to the actual table without an expected value, which
    // the loop above would never visit.
    EXPECT_EQ(actual.size(), expected.size());

    // The toggle's graphic follows isOn once the copy is built.
    EXPECT_TRUE(toggle->graphic()->activeSelf());
    // The png was read from the assets folder the file came from.
    EXPECT_THAT(media_->calls(),
                testing::Contains("png " + (root_ / "pictures/icon.png").generic_string()));
}

// Runs the onClick and onValueChanged lists of the big scene and looks at the effect on each
// target. Targets are ids of either objects or components, and they may come later in the file
// than the list that names them, as "celebration" does.
TEST_F(EngineComponentsTest, CallbackListsReachTheRegisteredOperations) {
    write("scenes/every.json", kEveryComponent);
    auto scene = loadScene("scenes/every.json");
    ASSERT_TRUE(scene);
    scene->instantiateAll(engine_, {.cloneNames = false});
    engine_.tick();  // components start: the skeletons play their starting animations

    auto* celebration = find<SkeletonGraphic>("Celebration");
    auto* hand = find<SkeletonAnimation>("Hand");
    // The pointers are dereferenced from here on, so a failed lookup stops the test.
    ASSERT_FALSE(HasFailure());
    // Track 0 has to hold an entry before its name is read. The graphic leaves "loop" out of its
    // JSON and so plays once, while the hand sets it to true; the two checks on loop() show that
    // the flag reaches the track.
    ASSERT_TRUE(celebration->state()->current(0));
    EXPECT_EQ(celebration->state()->current(0)->animationName(), "wave");
    EXPECT_FALSE(celebration->state()->current(0)->loop());
    ASSERT_TRUE(hand->state()->current(0));
    EXPECT_TRUE(hand->state()->current(0)->loop());

    // One click runs the five calls of the list, and each has a check below. The tween was
    // authored with autoplay off, so its playing afterwards comes from the Play call and not from
    // the tick above. The switch from "wave" to "rest" is visible at once, without another tick.
    find<Button>("Next")->click();
    EXPECT_EQ(find<Text>("Label")->text(), "Clicked");
    EXPECT_FALSE(find<Image>("Icon")->gameObject().activeSelf());
    EXPECT_EQ(celebration->state()->current(0)->animationName(), "rest");
    EXPECT_TRUE(find<TweenAnimation>("Sprite")->isPlaying());
    EXPECT_TRUE(find<AudioSource>("Music")->isPlaying());

    // The toggle passes its new value to calls that leave "arg" out.
    auto* toggle = find<Toggle>("Sound");
    auto* trail = find<TrailRenderer>("Trail");
    // The toggle is authored as on, so this is a real change and notifies its listeners. It is
    // also authored as not interactable, which does not hold back a change made from code.
    toggle->setIsOn(false);
    EXPECT_FALSE(object("Mirror")->activeSelf());
    EXPECT_FALSE(trail->enabled());
    // Switching back on shows that the calls receive the current value; a list that merely turned
    // its targets off would have passed the checks above.
    toggle->setIsOn(true);
    EXPECT_TRUE(trail->enabled());
}

// Counts media calls to show that a picture is made once, while the file is loaded, and that
// instantiating the template makes no more. The skeleton in the same object adds no call, because
// its only sprite is a shape.
TEST_F(EngineComponentsTest, SpritesAreMadeOnTheLoaderThreadAndSharedByCopies) {
    write("levels/apple.json", R"({"objects": [{"name": "Apple", "components": [
        {"type": "SpriteRenderer", "sprite": {"emoji": "🍎", "size": 64}},
        {"type": "SkeletonAnimation", "skeleton": "skeletons/hand.json"}]}]})");
    AssetHandle h = assets_->loadPathAsync("levels/apple.json");
    // The handle is read only after this tick, which completes the request.
    engine_.tick();
    auto level = h.as<ObjectTemplate>();
    ASSERT_TRUE(level) << h.error();
    // Fatal because the next line indexes the first entry.
    ASSERT_EQ(media_->threads().size(), 1u);
    // The current thread is the one that ticks the engine, so a different id means the picture was
    // not made during the tick.
    EXPECT_NE(media_->threads()[0], std::this_thread::get_id());

    // Both copies come from the same template, so whatever they have in common was created with
    // the template and not for each copy.
    GameObject& a = level->instantiate(engine_);
    GameObject& b = level->instantiate(engine_);
    auto* sa = a.getComponent<SpriteRenderer>();
    auto* sb = b.getComponent<SpriteRenderer>();
    ASSERT_TRUE(sa->sprite());
    // Compares pointers, not contents: two equal but separate sprites would fail.
    EXPECT_EQ(sa->sprite(), sb->sprite());
    EXPECT_EQ(sa->sprite()->texture()->width(), 64);
    // One skeleton data, one pose each.
    auto* ka = a.getComponent<SkeletonAnimation>();
    auto* kb = b.getComponent<SkeletonAnimation>();
    EXPECT_EQ(ka->skeletonData(), kb->skeletonData());
    // The skeleton holds the pose, so sharing it would make one copy move with the other's
    // animation.
    EXPECT_NE(ka->skeleton(), kb->skeleton());
    // Checked again after both copies exist; a sprite rendered for each copy would have raised the
    // count to 3.
    EXPECT_EQ(media_->calls().size(), 1u);
}

// Shapes are drawn without a MediaSource, so a registry that was given none can still load them,
// while an emoji needs one and must fail with a message that says so. Both texts go straight to
// ObjectTemplate::parse, where the file name only labels errors and no file of that name exists.
TEST_F(EngineComponentsTest, WithoutAMediaSourceOnlyShapesCanBeMade) {
    ComponentRegistry bare;
    registerEngineComponents(bare);
    auto shape = ObjectTemplate::parse(
        R"({"objects": [{"components": [{"type": "SpriteRenderer", "sprite": {"shape": "circle", "radius": 4}}]}]})",
        "shape.json", bare);
    EXPECT_TRUE(shape.value) << shape.error;
    auto emoji = ObjectTemplate::parse(
        R"({"objects": [{"components": [{"type": "SpriteRenderer", "sprite": {"emoji": "🍎"}}]}]})",
        "emoji.json", bare);
    EXPECT_FALSE(emoji.value);
    EXPECT_THAT(emoji.error,
                HasSubstr("emoji.json: objects[0].components[0].sprite: cannot make the sprite: "
                          "cannot render emoji: no media source is installed"));
}

// Each case is one faulty component, loaded from a file of its own. The error must give the file,
// the position of the component and the path of the field, so that an author can find the mistake
// in the JSON.
TEST_F(EngineComponentsTest, BadValuesNameTheFileAndTheField) {
    // These files can be found but hold bad content: an empty bone name, a gain of 2, and JSON
    // that breaks off. They let the cases tell a bad referenced file from a missing one; the
    // missing.json files are deliberately not written.
    write("skeletons/broken.json", R"({"version": 1, "bones": [{"name": ""}]})");
    write("sounds/loud.json",
          R"({"notes": [{"wave": "sine", "frequency": 440, "duration": 0.25, "gain": 2}]})");
    write("sounds/garbled.json", R"({"notes": [)");
    // The components text is pasted between the brackets of the array, so a case may hold several
    // components separated by commas. The Button cases use this to add a target for their calls,
    // and the error must still point to components[0], the button.
    struct Case {
        const char* components;
        const char* expected;  // after "<file>: objects[0].components[0]."
    };
    // Matching is by substring, so an entry such as "clip: " only pins down the field, while a
    // longer one also fixes the wording. The layer case 'gui' shows that names are matched with
    // their case, since GUI itself is a standard layer.
    const std::vector<Case> cases = {
        // sprites
        {R"({"type": "SpriteRenderer", "sprite": {"shape": "blob"}})", "sprite.shape: "},
        {R"({"type": "SpriteRenderer", "sprite": {"emoji": "🍎", "size": 2000}})", "sprite.size: "},
        {R"({"type": "SpriteRenderer", "sprite": {"text": "fail"}})",
         "sprite: cannot make the sprite: the font has no such glyphs"},
        {R"({"type": "Image", "sprite": {"png": "../outside.png"}})",
         "sprite.png: must not leave the assets folder"},
        {R"({"type": "SpriteMask", "sprite": "apple.png"})", "sprite: "},
        {R"({"type": "LineRenderer", "material": {"mainTexture": {"shape": "rect", "width": 4}}})",
         "material.mainTexture"},
        // skeletons
        {R"({"type": "SkeletonAnimation", "skeleton": "skeletons/missing.json"})", "skeleton: "},
        {R"({"type": "SkeletonGraphic", "skeleton": "../skeletons/hand.json"})",
         "skeleton: skeleton path \"../skeletons/hand.json\" must not leave the assets folder"},
        {R"({"type": "SkeletonAnimation", "skeleton": "skeletons/broken.json"})", "skeleton: "},
        {R"({"type": "SkeletonAnimation", "skeleton": 3})",
         "skeleton: expected string, got number"},
        // sounds
        {R"({"type": "AudioSource", "clip": "sounds/missing.json"})", "clip: "},
        {R"({"type": "AudioSource", "clip": "sounds/loud.json"})", "clip: "},
        {R"({"type": "AudioSource", "clip": "sounds/garbled.json"})", "clip: "},
        {R"({"type": "AudioSource", "clip": "/etc/passwd"})",
         "clip: sound path \"/etc/passwd\" must be relative"},
        {R"({"type": "AudioSource", "clip": {"notes": []}})", "clip: expected string, got object"},
        // sorting layers
        {R"({"type": "SpriteRenderer", "sortingLayer": "Back"})",
         "sortingLayer: unknown sorting layer 'Back' (one of: Default, Front, ItemSelect, GUI)"},
        {R"({"type": "SkeletonAnimation", "sortingLayer": "Back"})",
         "sortingLayer: unknown sorting layer 'Back'"},
        {R"({"type": "Canvas", "sortingLayer": "gui"})",
         "sortingLayer: unknown sorting layer 'gui'"},
        {R"({"type": "SpriteMask", "customRange": {"back": {"sortingLayer": "Nope"}}})",
         "customRange.back.sortingLayer: unknown sorting layer 'Nope'"},
        {R"({"type": "SpriteMask", "customRange": {"middle": {}}})",
         "customRange.middle: unknown field"},
        // enums
        {R"({"type": "SpriteRenderer", "maskInteraction": "Inside"})",
         "maskInteraction: unknown MaskInteraction 'Inside'"},
        {R"({"type": "SpriteRenderer", "material": {"look": "Glow"}})",
         "material.look: unknown MaterialLook 'Glow'"},
        {R"({"type": "Canvas", "renderMode": "WorldSpace"})",
         "renderMode: unknown CanvasRenderMode 'WorldSpace'"},
        {R"({"type": "Text", "alignment": "Centre"})", "alignment: unknown TextAnchor 'Centre'"},
        {R"({"type": "Image", "imageType": "Tiled"})", "imageType: unknown ImageType 'Tiled'"},
        {R"({"type": "LineRenderer", "textureMode": "Repeat"})",
         "textureMode: unknown LineTextureMode 'Repeat'"},
        {R"({"type": "TweenAnimation", "ease": "Wobbly"})", "ease: unknown Ease 'Wobbly'"},
        {R"({"type": "TweenAnimation", "loopType": "PingPong"})",
         "loopType: unknown LoopType 'PingPong'"},
        {R"({"type": "TweenAnimation", "kind": "Spin"})",
         "kind: unknown TweenAnimationKind 'Spin'"},
        // colours and plain values
        {R"({"type": "Camera", "backgroundColor": "#12345"})",
         "backgroundColor: expected a colour"},
        {R"({"type": "SkeletonGraphic", "color": [1, 1]})",
         "color: expected [r, g, b] or [r, g, b, a]"},
        {R"({"type": "Toggle", "isOn": "yes"})", "isOn: expected boolean, got string"},
        {R"({"type": "RectTransform", "pivot": [0.5]})", "pivot: expected [x, y]"},
        // unknown fields, references and calls
        {R"({"type": "SpriteRenderer", "flipZ": true})", "flipZ: unknown field of SpriteRenderer"},
        {R"({"type": "TweenAnimation", "animationID": "show"})",
         "animationID: unknown field of TweenAnimation"},
        {R"({"type": "Canvas", "worldCamera": {"ref": "nobody"}})",
         "worldCamera.ref: no object or component"},
        {R"({"type": "Button", "onClick": [{"target": "self", "op": "SetAnimation", "arg": "x"}]}, {"type": "Text", "id": "self"})",
         "onClick[0].op: unknown operation 'SetAnimation' of Text"},
        {R"({"type": "Button", "onClick": [{"target": "hand", "op": "SetAnimation"}]}, {"type": "SkeletonGraphic", "id": "hand"})",
         "onClick[0]: missing member 'arg': SetAnimation takes a string argument"},
    };
    // Numbers the files bad/case0.json, bad/case1.json and so on, so no case overwrites the file
    // of another.
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = "bad/case" + std::to_string(n++) + ".json";
        write(path, std::string(R"({"objects": [{"components": [)") + c.components + "]}]}");
        // This load returns its result directly, with no tick of the engine.
        LoadResult r = assets_->loadFile(path);
        EXPECT_FALSE(r) << c.components;
        // displayName() supplies the form in which errors write a path, so the test does not
        // depend on that form. For the first case the text sought is the display name followed by
        // ": objects[0].components[0].sprite.shape: ".
        EXPECT_THAT(r.error, HasSubstr(assets_->displayName(path) + ": objects[0].components[0]." +
                                       c.expected))
            << c.components;
    }
}

// When a level refers to a broken skeleton, the message has to lead through both files: first the
// place in the level that holds the reference, then the skeleton file and the field in it. The
// component sits in a child object here, so the path must include children[0] as well.
TEST_F(EngineComponentsTest, SkeletonFileErrorsNameBothFiles) {
    write("skeletons/broken.json", R"({"version": 1, "bones": [{"name": ""}]})");
    write(
        "bad/level.json",
        R"({"objects": [{"children": [{"components": [{"type": "SkeletonAnimation", "skeleton": "skeletons/broken.json"}]}]}]})");
    LoadResult r = assets_->loadFile("bad/level.json");
    EXPECT_FALSE(r);
    EXPECT_THAT(r.error, HasSubstr(assets_->displayName("bad/level.json") +
                                   ": objects[0].children[0].components[0]" +
                                   ".skeleton: " + assets_->displayName("skeletons/broken.json") +
                                   ": bones[0].name"));
}

// Fades authored in a file reach every component with a colour.
TEST_F(EngineComponentsTest, FadeTweenAnimationsEndAtTheirAlpha) {
    // Components keep their alpha in different places: behind color(), behind alpha(), or in a
    // public color field. Each case therefore brings its own reader, and the rest of the test
    // stays the same for all.
    struct Case {
        const char* component;
        std::function<float(GameObject&)> alpha;
    };
    const std::vector<Case> cases = {
        {"SpriteRenderer",
         [](GameObject& o) { return o.getComponent<SpriteRenderer>()->color().a; }},
        {"Image", [](GameObject& o) { return o.getComponent<Image>()->color().a; }},
        {"Text", [](GameObject& o) { return o.getComponent<Text>()->color().a; }},
        {"CanvasGroup", [](GameObject& o) { return o.getComponent<CanvasGroup>()->alpha(); }},
        {"SkeletonAnimation",
         [](GameObject& o) { return o.getComponent<SkeletonAnimation>()->color.a; }},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("levels/fade") + c.component + ".json";
        // The faded component has only its type, so the fade starts from the default alpha, which
        // must be above 0.25 for the halfway check to mean anything. "autoplay" is left out too,
        // and the test relies on the tween starting by itself.
        write(
            path,
            std::string(R"({"objects": [{"name": "Faded", "components": [{"type": ")") +
                c.component +
                R"("}, {"type": "TweenAnimation", "kind": "Fade", "endAlpha": 0.25, "duration": 0.5,
                             "ease": "Linear"}]}]})");
        LoadResult r = assets_->loadFile(path);
        // Ends the whole test, not just this case, because the next line dereferences the
        // template.
        ASSERT_TRUE(r) << r.error;
        GameObject& o = r.as<ObjectTemplate>()->instantiate(engine_);
        // The first tick starts the components, and with them the tween; before it there would be
        // nothing playing to check.
        engine_.tick();
        auto* tween = o.getComponent<TweenAnimation>();
        EXPECT_TRUE(tween->isPlaying()) << c.component;
        // The fade lasts 0.5 s, so the counts of 15 and then 20 ticks tie the test to the length
        // of a tick: more than about 0.5 / 35 = 0.014 s, or it is not finished at the end, and
        // less than about 0.5 / 15 = 0.033 s, or it is already over here. At 1/60 s, 15 ticks make
        // 0.25 s, the middle of the fade, and a linear fade from 1 to 0.25 stands near 0.625.
        for (int i = 0; i < 15; ++i) engine_.tick();
        float half = c.alpha(o);
        // Strict bounds on both sides show that the alpha has left its start and has not jumped to
        // its end. The exact value is not tested, so a tick more or less does no harm.
        EXPECT_GT(half, 0.25f) << c.component;
        EXPECT_LT(half, 1.0f) << c.component;
        for (int i = 0; i < 20; ++i) engine_.tick();
        EXPECT_TRUE(tween->isFinished()) << c.component;
        // The fade must land on its end value and not merely come near it or run past it when the
        // last tick overshoots the duration.
        EXPECT_FLOAT_EQ(c.alpha(o), 0.25f) << c.component;
        // Removes the object before the next case, so the engine ticks only one faded object at a
        // time.
        engine_.destroyImmediate(o);
    }
}

// A list of layers passed at registration takes the place of the standard one and is not added to
// it: "Back", unknown in the other tests, is accepted, and "GUI" is refused. The error lists the
// layers in the order they were given.
TEST_F(EngineComponentsTest, GivenSortingLayersReplaceTheStandardOnes) {
    ComponentRegistry custom;
    registerEngineComponents(custom, {media_, {"Back", "Default"}});
    auto ok = ObjectTemplate::parse(
        R"({"objects": [{"components": [{"type": "SpriteRenderer", "sortingLayer": "Back"}]}]})",
        "back.json", custom);
    EXPECT_TRUE(ok.value) << ok.error;
    auto bad = ObjectTemplate::parse(
        R"({"objects": [{"components": [{"type": "SpriteRenderer", "sortingLayer": "GUI"}]}]})",
        "gui.json", custom);
    EXPECT_THAT(
        bad.error,
        HasSubstr("gui.json: objects[0].components[0].sortingLayer: unknown sorting layer 'GUI' "
                  "(one of: Back, Default)"));
}

}  // namespace
