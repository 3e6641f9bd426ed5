#pragma once

#include "Managed/Engine/MonoBehaviour.h"

namespace System
{
template <class... T>
class Action;
namespace Collections
{
class IEnumerator;
namespace Generic
{
template <class T>
class List;
} // namespace Generic
} // namespace Collections
} // namespace System

namespace DerozEngine
{
class AnimationCurve;
class Object;
} // namespace DerozEngine

namespace game::framework
{
// The scene's tween singleton: the busy-target list that keeps two tweens
// (or a pending despawn) off one target, delayed calls in scaled time, and
// completion callbacks run in the runner's next update.
class TweenRunner final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Adds the target and answers true; false when it is already busy.
    bool TryBeginTween(DerozEngine::Object* target);
    bool IsTweening(DerozEngine::Object* target);
    // Removes the target (its running tween stops), then the callback when
    // given; whether the target was busy.
    bool EndTween(DerozEngine::Object* target, System::Action<>* callback);
    // Runs the action once after the delay, unless the owner given has been
    // destroyed by then.
    void DelayedCall(System::Action<>* action, DerozEngine::Object* owner, float delay);
    System::Collections::IEnumerator* DelayedCallRoutine(System::Action<>* action, DerozEngine::Object* owner,
                                                         float delay);

    System::Collections::Generic::List<System::Action<>*>* PendingCallbacks;
    System::Collections::Generic::List<DerozEngine::Object*>* BusyTargets;
    bool LogSkippedCalls;
    DerozEngine::AnimationCurve* DefaultOvershoot;

    inline static TweenRunner* Instance = nullptr;
};
} // namespace game::framework
