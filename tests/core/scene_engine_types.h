/*
 * Lets scene files build cameras and UI objects in tests. registerSceneEngineTypes gives the
 * registry the enum spellings and a sprite parser, then ties each file key to a public member
 * whose name ends in Field. Those members receive the authored values, and awake passes them on
 * through the engine component's setters. Most start from the component's own getter, so a key
 * left out of the file keeps the engine's default. They are handed over once, so writing to them
 * after awake does not change the component.
 */
#pragma once
// The engine components the shipped scene files name (Camera, Canvas,
// RectTransform, Image, Text), registered for the scene tests. Each is a thin
// subclass holding the authored fields, which it hands to the engine
// component when it awakes; sprites keep their description, so these tests
// need no media source (the game tests do not link the SDL media module).
// The engine's own registration reads the same files in the executable's
// run tests (tests/app).

#include <optional>
#include <string>

#include "platform/engine/render/camera.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/render/sprite_desc.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "platform/engine/ui/ui_text.h"

namespace scene_testing {

// A sprite field: the description as written, checked strictly.
struct SpriteField {
    // Empty while no sprite has been read; the parser registered below either fills it or throws.
    std::optional<engine::SpriteDesc> desc;
};

class AuthoredCamera : public engine::Camera {
public:
    // The base class is constructed before this initializer runs, so the getter already returns
    // the engine's default size.
    float orthographicSizeField = orthographicSize();
    engine::Color backgroundColorField = backgroundColor();

protected:
    void awake() override {
        setOrthographicSize(orthographicSizeField);
        setBackgroundColor(backgroundColorField);
    }
};

class AuthoredCanvas : public engine::Canvas {
public:
    engine::CanvasRenderMode renderModeField = renderMode();
    int sortingOrderField = sortingOrder();
    engine::Vec2 referenceResolutionField = referenceResolution();
    float matchField = matchWidthOrHeight();

protected:
    void awake() override {
        setRenderMode(renderModeField);
        setSortingOrder(sortingOrderField);
        setReferenceResolution(referenceResolutionField);
        setMatchWidthOrHeight(matchField);
    }
};

class AuthoredRectTransform : public engine::RectTransform {
public:
    engine::Vec2 anchorMinField = anchorMin();
    engine::Vec2 anchorMaxField = anchorMax();
    engine::Vec2 pivotField = pivot();
    engine::Vec2 anchoredPositionField = anchoredPosition();
    engine::Vec2 sizeDeltaField = sizeDelta();

protected:
    void awake() override {
        // Two file keys feed one setter, so both corners change together.
        setAnchors(anchorMinField, anchorMaxField);
        setPivot(pivotField);
        setAnchoredPosition(anchoredPositionField);
        setSizeDelta(sizeDeltaField);
    }
};

class AuthoredImage : public engine::Image {
public:
    engine::Color colorField = color();
    // Kept for tests to read; awake does not hand it to the image.
    SpriteField spriteField;
    engine::ImageType typeField = type();
    float fillAmountField = fillAmount();
    bool preserveAspectField = preserveAspect();
    bool raycastTargetField = raycastTarget();

protected:
    void awake() override {
        setColor(colorField);
        setType(typeField);
        setFillAmount(fillAmountField);
        setPreserveAspect(preserveAspectField);
        setRaycastTarget(raycastTargetField);
    }
};

class AuthoredText : public engine::Text {
public:
    // Starts empty instead of from a getter, so a component without the key awakes with an empty
    // string.
    std::string textField;
    float fontSizeField = fontSize();
    engine::Color colorField = color();
    engine::TextAnchor alignmentField = alignment();
    bool richTextField = richText();
    bool wrapField = wrap();
    bool raycastTargetField = raycastTarget();

protected:
    void awake() override {
        setText(textField);
        setFontSize(fontSizeField);
        setColor(colorField);
        setAlignment(alignmentField);
        setRichText(richTextField);
        setWrap(wrapField);
        setRaycastTarget(raycastTargetField);
    }
};

// Call this on a registry before it reads scene files that name these types. The enums and the
// sprite type are registered first, then the components whose fields use them. It is inline
// because a header included by several sources may not define an ordinary function.
inline void registerSceneEngineTypes(engine::ComponentRegistry& r) {
    using engine::TextAnchor;
    // The strings are the spellings used in scene files, so changing one breaks the files that
    // contain it.
    r.registerEnum<engine::CanvasRenderMode>(
        "CanvasRenderMode", {{"ScreenSpaceOverlay", engine::CanvasRenderMode::ScreenSpaceOverlay},
                             {"ScreenSpaceCamera", engine::CanvasRenderMode::ScreenSpaceCamera}});
    // Only these two image types can be written in a scene file; another one needs an entry here
    // first.
    r.registerEnum<engine::ImageType>("ImageType", {{"Simple", engine::ImageType::Simple},
                                                    {"Filled", engine::ImageType::Filled}});
    r.registerEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                              {"UpperCenter", TextAnchor::UpperCenter},
                                              {"UpperRight", TextAnchor::UpperRight},
                                              {"MiddleLeft", TextAnchor::MiddleLeft},
                                              {"MiddleCenter", TextAnchor::MiddleCenter},
                                              {"MiddleRight", TextAnchor::MiddleRight},
                                              {"LowerLeft", TextAnchor::LowerLeft},
                                              {"LowerCenter", TextAnchor::LowerCenter},
                                              {"LowerRight", TextAnchor::LowerRight}});
    // The file and path are passed along so that an error can say where the sprite stands. A
    // description that does not parse becomes an AssetError, so a returned SpriteField is never
    // empty.
    r.registerFieldType<SpriteField>([](const engine::Json& j, engine::FieldContext& ctx) {
        std::string error;
        auto desc = engine::parseSpriteDesc(j, ctx.file(), ctx.path(), error);
        if (!desc) throw engine::AssetError(error);
        return SpriteField{desc};
    });

    // Registered under the engine's component name, so files say "Camera" and get an
    // AuthoredCamera. The keys likewise drop the Field suffix of the members.
    r.add<AuthoredCamera>("Camera")
        .field("orthographicSize", &AuthoredCamera::orthographicSizeField)
        .field("backgroundColor", &AuthoredCamera::backgroundColorField);
    // renderMode is written as one of the names registered above, for example "ScreenSpaceCamera".
    // The key matchWidthOrHeight goes to the shorter matchField.
    r.add<AuthoredCanvas>("Canvas")
        .field("renderMode", &AuthoredCanvas::renderModeField)
        .field("sortingOrder", &AuthoredCanvas::sortingOrderField)
        .field("referenceResolution", &AuthoredCanvas::referenceResolutionField)
        .field("matchWidthOrHeight", &AuthoredCanvas::matchField);
    r.add<AuthoredRectTransform>("RectTransform")
        .field("anchorMin", &AuthoredRectTransform::anchorMinField)
        .field("anchorMax", &AuthoredRectTransform::anchorMaxField)
        .field("pivot", &AuthoredRectTransform::pivotField)
        .field("anchoredPosition", &AuthoredRectTransform::anchoredPositionField)
        .field("sizeDelta", &AuthoredRectTransform::sizeDeltaField);
    // The SetFillAmount operation is bound to the engine's setter, so it changes the live image
    // while fillAmountField keeps the authored value.
    r.add<AuthoredImage>("Image")
        .field("color", &AuthoredImage::colorField)
        .field("sprite", &AuthoredImage::spriteField)
        // "type" names the component in a file, so the image type goes by another name.
        .field("imageType", &AuthoredImage::typeField)
        .field("fillAmount", &AuthoredImage::fillAmountField)
        .field("preserveAspect", &AuthoredImage::preserveAspectField)
        .field("raycastTarget", &AuthoredImage::raycastTargetField)
        .op("SetFillAmount", &engine::Image::setFillAmount);
    // alignment is read through the TextAnchor names, so "MiddleCenter" in a file becomes
    // TextAnchor::MiddleCenter.
    r.add<AuthoredText>("Text")
        .field("text", &AuthoredText::textField)
        .field("fontSize", &AuthoredText::fontSizeField)
        .field("color", &AuthoredText::colorField)
        .field("alignment", &AuthoredText::alignmentField)
        .field("richText", &AuthoredText::richTextField)
        .field("wrap", &AuthoredText::wrapField)
        .field("raycastTarget", &AuthoredText::raycastTargetField);
}

}  // namespace scene_testing
