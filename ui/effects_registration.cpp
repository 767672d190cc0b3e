/*
 * Describes the effect, animation and sound components to the component registry, one chained
 * entry per type. In each entry field names a plain value, ref a link to another object or
 * component, and op a method that callback lists can call by name. Enums and records go in first,
 * then the components that hold them. The strings are what asset files use, so they are a contract
 * separate from the C++ names: renaming a member is free, renaming its string is not.
 */
#include "ui/effects_registration.h"

#include "audio/click_sound.h"
#include "audio/play_sound.h"
#include "audio/sound_asset.h"
#include "audio/sound_manager.h"
#include "audio/vfx_lifetime.h"
#include "platform/engine/builtin/engine_components.h"
#include "platform/engine/assets/registry.h"
#include "ui/animation_sequence.h"
#include "ui/behaviour_controller.h"
#include "ui/button_controller.h"
#include "ui/data_animation.h"
#include "ui/data_ui_animation.h"
#include "ui/effect_alpha_show.h"
#include "ui/effect_btn_color.h"
#include "ui/effect_btn_drop_down.h"
#include "ui/effect_btn_scale.h"
#include "ui/effect_fly_show.h"
#include "ui/effect_slide.h"
#include "ui/fade_function.h"
#include "ui/scale_function.h"
#include "ui/sequence_active.h"
#include "ui/ui_animation.h"

using engine::Ease;

namespace {

void registerEnums(engine::ComponentRegistry& r) {
    // Ease belongs to the engine, whose own registration may already have named its values; the
    // lookup keeps them from being added a second time.
    if (!r.enumInfo(typeid(Ease))) engine::registerEaseNames(r);
    // A new AnimationType value needs a line here as well, or asset files have no name for it.
    r.registerEnum<AnimationType>("AnimationType", {{"Scale", AnimationType::Scale},
                                                    {"Move", AnimationType::Move},
                                                    {"LocalMove", AnimationType::LocalMove},
                                                    {"Rotate", AnimationType::Rotate},
                                                    {"LocalRotate", AnimationType::LocalRotate},
                                                    {"Fade", AnimationType::Fade}});
    // These names serve EffectSlide::typeEffect, which files may author although the slide itself
    // goes by moveTo alone.
    r.registerEnum<TypeEffect>("TypeEffect", {{"FromLeft", TypeEffect::FromLeft},
                                              {"FromRight", TypeEffect::FromRight},
                                              {"FromBottom", TypeEffect::FromBottom},
                                              {"FromTop", TypeEffect::FromTop}});
}

// Records are plain structures that sit inside a component's fields; they are described like
// components but have no operations.
void registerRecords(engine::ComponentRegistry& r) {
    r.registerRecord<DataAnimation>("DataAnimation")
        .field("animation", &DataAnimation::animation)
        .field("loop", &DataAnimation::loop)
        .ref("skeletonAnimation", &DataAnimation::skeletonAnimation);
    r.registerRecord<DataUIAnimation>("DataUIAnimation")
        .field("animation", &DataUIAnimation::animation)
        .field("loop", &DataUIAnimation::loop)
        .ref("skeletonAnimation", &DataUIAnimation::skeletonAnimation);
    using Data = AnimationSequence::Data;
    // Data is nested in AnimationSequence, so its registered name spells out the owner with a dot.
    // Its ease field depends on the Ease names added by registerEnums.
    r.registerRecord<Data>("AnimationSequence.Data")
        .field("type", &Data::type)
        .ref("transform", &Data::transform)
        .ref("image", &Data::image)
        .field("target", &Data::target)
        .field("value", &Data::value)
        .field("duration", &Data::duration)
        .field("delay", &Data::delay)
        .field("ease", &Data::ease);
}

void registerUi(engine::ComponentRegistry& r) {
    // The casts pick the forms of Show and Hide that take no arguments; an overloaded name has no
    // single address to pass until one form is chosen.
    r.add<UIAnimation>("UIAnimation")
        .field("isChild", &UIAnimation::isChild)
        .field("durationShow", &UIAnimation::durationShow)
        .field("durationHide", &UIAnimation::durationHide)
        .field("showKey", &UIAnimation::showKey)
        .field("hideKey", &UIAnimation::hideKey)
        .op("Show", static_cast<void (UIAnimation::*)()>(&UIAnimation::Show))
        .op("Hide", static_cast<void (UIAnimation::*)()>(&UIAnimation::Hide));

    // Two authored names differ from their members: "_EaseType" fills easeType and
    // "_EaseCloseType" fills easeCloseType. The effects below name this class as their base
    // instead of repeating its timing and easing fields, so a field added here concerns all of
    // them.
    r.add<BehaviourController>("BehaviourController")
        .field("timePerforme", &BehaviourController::timePerforme)
        .field("timeClose", &BehaviourController::timeClose)
        .field("_EaseType", &BehaviourController::easeType)
        .field("_EaseCloseType", &BehaviourController::easeCloseType);

    r.add<EffectAlphaShow>("EffectAlphaShow")
        .base<BehaviourController>()
        .ref("alphaGroup", &EffectAlphaShow::alphaGroup)
        .field("firstAlpha", &EffectAlphaShow::firstAlpha)
        .field("lastAlpha", &EffectAlphaShow::lastAlpha)
        .field("isShow", &EffectAlphaShow::isShow)
        .field("isHide", &EffectAlphaShow::isHide)
        .op("ShowEffect", &EffectAlphaShow::ShowEffect)
        .op("HideEffect", &EffectAlphaShow::HideEffect)
        .op("ShowNormal", &EffectAlphaShow::ShowNormal)
        .op("ImHideEffect", &EffectAlphaShow::ImHideEffect);
    // Only the target colour is authored. originColor and img are taken from the object when the
    // effect starts, and the show and hide operations are left out because they do nothing but log
    // an error.
    r.add<EffectBtnColor>("EffectBtnColor")
        .base<BehaviourController>()
        .field("ToColor", &EffectBtnColor::ToColor);
    // Show and hide are left out here too, since both only log an error. SetFromScale takes a
    // number, so a callback that calls it has to supply one; it changes the scale used at the next
    // release and does not move the button itself.
    r.add<EffectBtnScale>("EffectBtnScale")
        .base<BehaviourController>()
        .field("toScale", &EffectBtnScale::toScale)
        .field("fromScale", &EffectBtnScale::fromScale)
        .op("SetFromScale", &EffectBtnScale::SetFromScale);
    // currentRect may be left unset: awake then takes the object's own rectangle. A blurImage left
    // unset is skipped when the panel opens or closes.
    r.add<EffectBtnDropDown>("EffectBtnDropDown")
        .base<BehaviourController>()
        .field("openSize", &EffectBtnDropDown::openSize)
        .field("closeSize", &EffectBtnDropDown::closeSize)
        .ref("blurImage", &EffectBtnDropDown::blurImage)
        .ref("currentRect", &EffectBtnDropDown::currentRect)
        .op("ShowEffect", &EffectBtnDropDown::ShowEffect)
        .op("HideEffect", &EffectBtnDropDown::HideEffect);
    // firstY and lastY serve both directions: showing flies from firstY to lastY, hiding from
    // lastY to firstY.
    r.add<EffectFlyShow>("EffectFlyShow")
        .base<BehaviourController>()
        .field("firstY", &EffectFlyShow::firstY)
        .field("lastY", &EffectFlyShow::lastY)
        .op("ShowEffect", &EffectFlyShow::ShowEffect)
        .op("HideEffect", &EffectFlyShow::HideEffect);
    // originPos is not listed because awake overwrites it from the transform.
    r.add<EffectSlide>("EffectSlide")
        .base<BehaviourController>()
        .field("typeEffect", &EffectSlide::typeEffect)
        .field("moveTo", &EffectSlide::moveTo)
        .op("ShowEffect", &EffectSlide::ShowEffect)
        .op("HideEffect", &EffectSlide::HideEffect)
        .op("ImHide", &EffectSlide::ImHide);

    // Nothing to author: the component is registered for its one operation.
    r.add<ButtonController>("ButtonController")
        .op("PlayButtonSound", &ButtonController::PlayButtonSound);
    r.add<AnimationSequence>("AnimationSequence")
        .field("isSequence", &AnimationSequence::isSequence)
        .field("data", &AnimationSequence::data)
        .op("Play", &AnimationSequence::Play);
    r.add<SequenceActive>("SequenceActive")
        .field("index", &SequenceActive::index)
        .field("delay", &SequenceActive::delay)
        .op("Next", &SequenceActive::Next);
    r.add<ScaleFunction>("ScaleFunction")
        .field("from", &ScaleFunction::from)
        .field("to", &ScaleFunction::to)
        .field("isAnimation", &ScaleFunction::isAnimation)
        .field("duration", &ScaleFunction::duration)
        .field("delay", &ScaleFunction::delay)
        .op("Scale", &ScaleFunction::Scale)
        .op("Rewind", &ScaleFunction::Rewind);
    // The target alpha is not a field but the argument of Fade, so one component can serve a fade
    // out (0) and a fade in (1) from two callbacks, both lasting the authored duration.
    r.add<FadeFunction>("FadeFunction")
        .field("duration", &FadeFunction::duration)
        .op("Fade", &FadeFunction::Fade);
}

void registerAudio(engine::ComponentRegistry& r) {
    // Clip fields read the same from the engine's registration, when it is made.
    if (!r.customParser(typeid(std::shared_ptr<const engine::AudioClip>)))
        registerAudioClipField(r);
    // As with UIAnimation, the casts choose the forms of PlayMusic and StopMusic without
    // arguments; the other operations are passed by plain address.
    r.add<SoundManager>("SoundManager")
        .ref("speaker", &SoundManager::speaker)
        .ref("music", &SoundManager::music)
        .op("Init", &SoundManager::Init)
        .op("PlayMusic", static_cast<void (SoundManager::*)()>(&SoundManager::PlayMusic))
        .op("StopMusic", static_cast<void (SoundManager::*)()>(&SoundManager::StopMusic))
        .op("StopSound", &SoundManager::StopSound)
        .op("SetVolume", &SoundManager::SetVolume);
    r.add<PlaySound>("PlaySound")
        .field("audio", &PlaySound::audio)
        .op("Play", &PlaySound::Play)
        .op("PlayOnSeconds", &PlaySound::PlayOnSeconds)
        .op("DelayPlaySound", &PlaySound::DelayPlaySound)
        .op("Dispose", &PlaySound::Dispose);
    // Has a value to author but no operation, so callback lists cannot call it.
    r.add<VfxLifetime>("VfxLifetime").field("lifetime", &VfxLifetime::lifetime);
    r.add<ClickSound>("ClickSound")
        .field("autoInit", &ClickSound::autoInit)
        .op("Click", &ClickSound::Click);
}

}  // namespace

// Value kinds go in before the components that use them, and the same holds for the clip parser
// inside registerAudio. Only the Ease names and that parser are looked up before being added;
// everything else is registered outright on each call.
void registerEffectsComponents(engine::ComponentRegistry& registry) {
    registerEnums(registry);
    registerRecords(registry);
    registerUi(registry);
    registerAudio(registry);
}
