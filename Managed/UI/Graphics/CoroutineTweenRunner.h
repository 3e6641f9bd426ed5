#pragma once

#include <concepts>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::UI
{
// What a runner plays: the tween value interface of the two tween records.
template <class T>
concept TweenValue = requires(T tween, const T constTween, float percentage)
{
    tween.TweenValue(percentage);
    {
        constTween.ValidTarget()
        } -> std::same_as<bool>;
    {
        constTween.GetDuration()
        } -> std::same_as<float>;
    {
        constTween.GetIgnoreTimescale()
        } -> std::same_as<bool>;
};

inline constexpr char kTweenRunnerWithoutContainerText[] =
    "Coroutine container not configured... did you forget to call Init?";

// Plays one tween at a time as a coroutine of its container behaviour; a new
// tween stops the running one. Main thread only.
template <TweenValue T>
class CoroutineTweenRunner final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() {}
    static CoroutineTweenRunner* New()
    {
        CoroutineTweenRunner* const runner = ManagedNew<CoroutineTweenRunner>();
        runner->Construct();
        return runner;
    }

    void Init(MonoBehaviour* coroutineContainer) { m_CoroutineContainer = coroutineContainer; }

    // On an inactive container the end value is applied at once.
    void StartTween(const T info)
    {
        if (IsNone(m_CoroutineContainer))
        {
            Debug::LogWarning(System::String::NewUtf8(kTweenRunnerWithoutContainerText));
            return;
        }
        if (m_Tween != nullptr)
        {
            m_CoroutineContainer->StopCoroutine(m_Tween);
            m_Tween = nullptr;
        }
        if (!m_CoroutineContainer->get_gameObject()->get_activeInHierarchy())
        {
            T copy = info;
            copy.TweenValue(1.0f);
            return;
        }
        m_Tween = Start(info);
        m_CoroutineContainer->StartCoroutine(m_Tween);
    }

    // The tween's coroutine. The step that reaches the duration applies the
    // value at 1, and the next step applies the end value once more.
    static ManagedIterator Start(T tweenInfo)
    {
        if (!tweenInfo.ValidTarget())
            co_return;
        float elapsedTime = 0.0f;
        while (elapsedTime < tweenInfo.GetDuration())
        {
            elapsedTime += tweenInfo.GetIgnoreTimescale() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
            const float percentage = Mathf::Clamp01(elapsedTime / tweenInfo.GetDuration());
            tweenInfo.TweenValue(percentage);
            co_yield nullptr;
        }
        tweenInfo.TweenValue(1.0f);
    }

    // Registered fields, in declaration order.
    MonoBehaviour* m_CoroutineContainer;
    System::Collections::IEnumerator* m_Tween;
};
} // namespace DerozEngine::UI
