#include "Managed/Engine/Core/EventRegistration.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/Graphics/ColorTween.h"
#include "Managed/UI/Graphics/CoroutineTweenRunner.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Managed/UI/UIRegistrationFlags.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::UI;

template <class T>
void RegisterTweenRunnerInstance()
{
    using Runner = CoroutineTweenRunner<T>;
    RegisterUIGenericInstance<Runner>(UIGenericDefinition("DerozEngine.UI", "CoroutineTweenRunner`1"),
                                      ManagedClassOf<T>(), System::Object::s_Class)
        .Field(DEROZ_FIELD(Runner, m_CoroutineContainer), kFieldAttributeFamily)
        .Field(DEROZ_FIELD(Runner, m_Tween), kFieldAttributePrivate)
        .template Method<&Runner::Construct>(".ctor")
        .template Method<&Runner::Init>("Init")
        .template Method<&Runner::StartTween>("StartTween")
        .template Method<&Runner::Start>("Start", Registration::kPrivateStatic);
}
} // namespace

void RegisterTweenClasses(ManagedImage* image)
{
    Events::RegisterScriptEventInstance<Color>();
    Events::RegisterScriptEventInstance<float>();

    ManagedClass* const colorTween = RegisterManagedValueType<ColorTween>(image, "DerozEngine.UI", "ColorTween")
                                         .Field(DEROZ_FIELD(ColorTween, m_Target), kFieldAttributePrivate)
                                         .Field(DEROZ_FIELD(ColorTween, m_StartColor), kFieldAttributePrivate)
                                         .Field(DEROZ_FIELD(ColorTween, m_TargetColor), kFieldAttributePrivate)
                                         .Field(DEROZ_FIELD(ColorTween, m_TweenMode), kFieldAttributePrivate)
                                         .Field(DEROZ_FIELD(ColorTween, m_Duration), kFieldAttributePrivate)
                                         .Field(DEROZ_FIELD(ColorTween, m_IgnoreTimeScale), kFieldAttributePrivate)
                                         .Method<&ColorTween::get_startColor>("get_startColor")
                                         .Method<&ColorTween::set_startColor>("set_startColor")
                                         .Method<&ColorTween::get_targetColor>("get_targetColor")
                                         .Method<&ColorTween::set_targetColor>("set_targetColor")
                                         .Method<&ColorTween::get_tweenMode>("get_tweenMode")
                                         .Method<&ColorTween::set_tweenMode>("set_tweenMode")
                                         .Method<&ColorTween::get_duration>("get_duration")
                                         .Method<&ColorTween::set_duration>("set_duration")
                                         .Method<&ColorTween::get_ignoreTimeScale>("get_ignoreTimeScale")
                                         .Method<&ColorTween::set_ignoreTimeScale>("set_ignoreTimeScale")
                                         .Method<&ColorTween::TweenValue>("TweenValue")
                                         .Method<&ColorTween::AddOnChangedCallback>("AddOnChangedCallback")
                                         .Method<&ColorTween::GetIgnoreTimescale>("GetIgnoreTimescale")
                                         .Method<&ColorTween::GetDuration>("GetDuration")
                                         .Method<&ColorTween::ValidTarget>("ValidTarget")
                                         .Get();
    RegisterManagedValueType<ColorTween::ColorTweenMode>(image, "DerozEngine.UI", "ColorTweenMode").Nested(colorTween);
    RegisterManagedClass<ColorTween::ColorTweenCallback>(image, "DerozEngine.UI", "ColorTweenCallback")
        .Nested(colorTween)
        .Parent(Events::ScriptEvent<Color>::s_Class);

    ManagedClass* const floatTween = RegisterManagedValueType<FloatTween>(image, "DerozEngine.UI", "FloatTween")
                                         .Field(DEROZ_FIELD(FloatTween, m_Target), kFieldAttributePrivate)
                                         .Field(DEROZ_FIELD(FloatTween, m_StartValue), kFieldAttributePrivate)
                                         .Field(DEROZ_FIELD(FloatTween, m_TargetValue), kFieldAttributePrivate)
                                         .Field(DEROZ_FIELD(FloatTween, m_Duration), kFieldAttributePrivate)
                                         .Field(DEROZ_FIELD(FloatTween, m_IgnoreTimeScale), kFieldAttributePrivate)
                                         .Method<&FloatTween::get_startValue>("get_startValue")
                                         .Method<&FloatTween::set_startValue>("set_startValue")
                                         .Method<&FloatTween::get_targetValue>("get_targetValue")
                                         .Method<&FloatTween::set_targetValue>("set_targetValue")
                                         .Method<&FloatTween::get_duration>("get_duration")
                                         .Method<&FloatTween::set_duration>("set_duration")
                                         .Method<&FloatTween::get_ignoreTimeScale>("get_ignoreTimeScale")
                                         .Method<&FloatTween::set_ignoreTimeScale>("set_ignoreTimeScale")
                                         .Method<&FloatTween::TweenValue>("TweenValue")
                                         .Method<&FloatTween::AddOnChangedCallback>("AddOnChangedCallback")
                                         .Method<&FloatTween::GetIgnoreTimescale>("GetIgnoreTimescale")
                                         .Method<&FloatTween::GetDuration>("GetDuration")
                                         .Method<&FloatTween::ValidTarget>("ValidTarget")
                                         .Get();
    RegisterManagedClass<FloatTween::FloatTweenCallback>(image, "DerozEngine.UI", "FloatTweenCallback")
        .Nested(floatTween)
        .Parent(Events::ScriptEvent<float>::s_Class);

    RegisterTweenRunnerInstance<ColorTween>();
    RegisterTweenRunnerInstance<FloatTween>();
}
