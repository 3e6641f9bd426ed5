#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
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
class AudioSource;
class CanvasGroup;
class LineRenderer;
class Material;
class RectTransform;
class Object;
class SpriteRenderer;
class Transform;
struct Color;
namespace UI
{
class Image;
class LayoutElement;
class Slider;
class Text;
} // namespace UI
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
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterFrameworkMembers();

    // Managed constructor: the unread overshoot curve.
    void Construct();
    // Engine wake: the instance, both lists empty.
    void Awake();
    // Runs the completion queue; an action queued during the pass runs in it.
    void Update();
    // The engine stops the runner's coroutines with it: their targets are
    // released and their actions queued, so nothing stays busy for good.
    void OnDisable();

    // Adds the target and answers true; false when it is already busy.
    bool TryBeginTween(DerozEngine::Object* target);
    bool IsTweening(DerozEngine::Object* target);
    // The same answer for a routine that steps in claim order: `listed` is
    // where the target was last seen in BusyTargets (-1: not known), looked
    // at first and kept up to date, so routines stepped one after another
    // read the list in a row instead of probing the table at random.
    bool IsTweeningAt(DerozEngine::Object* target, int32_t& listed);
    // Where the target is in BusyTargets, searched from the end; -1 when absent.
    int32_t ListedIndexOf(DerozEngine::Object* target);
    // The shared curve of routines started without one.
    DerozEngine::AnimationCurve* DefaultLinearCurve();
    // Removes the target (its running tween stops), then the callback when
    // given; whether the target was busy.
    bool EndTween(DerozEngine::Object* target, System::Action<>* callback);
    // Runs the action once after the delay, unless the owner given has been
    // destroyed by then.
    void DelayedCall(System::Action<>* action, DerozEngine::Object* owner, float delay);
    System::Collections::IEnumerator* DelayedCallRoutine(System::Action<>* action, DerozEngine::Object* owner,
                                                         float delay);

    // Easing curves over 0..1; each call builds a new curve.
    static DerozEngine::AnimationCurve* LinearCurve();
    static DerozEngine::AnimationCurve* EaseOutCurve();
    static DerozEngine::AnimationCurve* DecelerateCurve();
    static DerozEngine::AnimationCurve* EaseInCurve();
    static DerozEngine::AnimationCurve* AccelerateCurve();
    static DerozEngine::AnimationCurve* OvershootCurve();
    static DerozEngine::AnimationCurve* EarlyOvershootCurve();
    static DerozEngine::AnimationCurve* LateRiseCurve();
    static DerozEngine::AnimationCurve* WobbleCurve();
    static DerozEngine::AnimationCurve* PunchCurve();
    static DerozEngine::AnimationCurve* FallCurve();

    // Starters: each claims its target first and starts nothing when it is
    // busy; the first step runs before the starter returns.
    void FadeCanvasGroup(DerozEngine::CanvasGroup* target, bool scaledTime, System::Action<>* completion,
                         float duration, float alpha);
    // Hides the group for hiddenTime after each shownTime, count times; then
    // releases it and runs the action at once.
    void BlinkCanvasGroup(DerozEngine::CanvasGroup* target, int32_t count, System::Action<>* completion,
                          float hiddenTime, float shownTime);
    // Swings the alpha between minimum and maximum with the period, in scaled
    // time, for the duration (0: until released).
    void PulseCanvasGroup(DerozEngine::CanvasGroup* target, bool startAtMinimum, float period, float minimum,
                          float maximum, float duration);
    void BlinkStep(DerozEngine::CanvasGroup* target, int32_t count, System::Action<>* completion, float hiddenTime,
                   float shownTime);
    void FadeSprite(DerozEngine::SpriteRenderer* target, bool scaledTime, System::Action<>* completion, float duration,
                    float alpha);
    void FadeOutSprite(DerozEngine::SpriteRenderer* target, System::Action<>* completion, float duration);
    void FadeInSprite(DerozEngine::SpriteRenderer* target, float duration);
    void TweenSpriteColor(DerozEngine::SpriteRenderer* target, bool scaledTime, System::Action<>* completion,
                          float duration, DerozEngine::Color colour);
    // Null curve: linear. Runs until the curve time reaches 1 in game time.
    void FadeAudioVolume(DerozEngine::AudioSource* target, DerozEngine::AnimationCurve* curve,
                         System::Action<>* completion, float duration, float volume);
    // Counts the text from the start value by the delta in game time, the
    // shown number rounded half to even; a scale curve (clamped to 0..1)
    // scales the text's rect meanwhile. A delta of 0 starts nothing.
    void CountText(DerozEngine::UI::Text* target, int32_t start, int32_t delta, DerozEngine::AnimationCurve* scaleCurve,
                   System::Action<>* completion, float duration);
    // Types the text out (or erases it) along the curve (null: linear) in
    // game time; released early it queues its action and keeps the part shown.
    void TypeText(DerozEngine::UI::Text* target, System::String* text, bool erase, DerozEngine::AnimationCurve* curve,
                  System::Action<>* completion, float duration);
    // Colours [0] line start, [1] line end; arrays shorter than two end the
    // tween at once as if done.
    void TweenLineColors(DerozEngine::LineRenderer* target, System::ArrayOf<DerozEngine::Color>* from,
                         System::ArrayOf<DerozEngine::Color>* to, DerozEngine::AnimationCurve* curve, bool scaledTime,
                         System::Action<>* completion, float duration);
    // Mode 0 tweens the colour property, 1 the float property; claims the
    // material only when asked.
    void TweenMaterial(DerozEngine::Material* target, int32_t mode, System::String* property,
                       DerozEngine::AnimationCurve* curve, System::Action<>* completion, bool claimTarget,
                       float duration, DerozEngine::Color colour, float value);
    // Transform starters step after each physics step, in game time; null
    // curves are linear. MoveTo alone stops (silently) when released.
    void MoveTo(DerozEngine::Transform* target, bool local, DerozEngine::AnimationCurve* curve,
                System::Action<>* completion, float duration, float x, float y, float z);
    // A move made by other code during the tween carries the whole path.
    void MoveToAdditive(DerozEngine::Transform* target, bool local, DerozEngine::AnimationCurve* curve,
                        System::Action<>* completion, float duration, float x, float y, float z);
    // Local scale = start + offset x curve(t), the curve value unclamped.
    void ScaleBy(DerozEngine::Transform* target, DerozEngine::AnimationCurve* curve, System::Action<>* completion,
                 float x, float y, float z, float duration);
    // Adds angle x curve(t) degrees about the axis at every physics step: it spins.
    void RotateBy(DerozEngine::Transform* target, DerozEngine::AnimationCurve* curve, System::Action<>* completion,
                  float duration, float angle, float axisX, float axisY, float axisZ);
    // Frame-end starters; a missing curve ends them at once as if done.
    void RotateByEuler(DerozEngine::Transform* target, DerozEngine::AnimationCurve* curve, System::Action<>* completion,
                       float duration, float x, float y, float z);
    // Ends within 0.5 of the end, without a final write.
    void MoveAnchoredBy(DerozEngine::RectTransform* target, DerozEngine::AnimationCurve* curve,
                        System::Action<>* completion, float duration, float x, float y);
    // A width or height of -1 or less leaves that axis alone.
    void TweenSize(DerozEngine::RectTransform* target, DerozEngine::AnimationCurve* curve, System::Action<>* completion,
                   float duration, float width, float height);
    // The layout element's preferred height; ends within 0.5, no final write.
    void TweenLayoutHeight(DerozEngine::UI::LayoutElement* target, DerozEngine::AnimationCurve* curve,
                           System::Action<>* completion, float height, float duration);
    // Ends within 0.01 of the value, without a final write.
    void TweenSliderValue(DerozEngine::UI::Slider* target, DerozEngine::AnimationCurve* curve,
                          System::Action<>* completion, float duration, float value);
    // Ends within 0.01 of the fill, without a final write.
    void TweenFillAmount(DerozEngine::UI::Image* target, DerozEngine::AnimationCurve* curve,
                         System::Action<>* completion, float duration, float fill);

    System::Collections::Generic::List<System::Action<>*>* PendingCallbacks;
    System::Collections::Generic::List<DerozEngine::Object*>* BusyTargets;
    bool LogSkippedCalls;
    DerozEngine::AnimationCurve* DefaultOvershoot;
    // The targets of running routines, with their completion actions (one
    // entry each, same index, in start order), for releasing them when the
    // runner stops. An ended routine's entry holds a marker (and no action)
    // until the ended entries outnumber the others and the lists are
    // compacted; with no routine running, both are empty.
    System::Collections::Generic::List<DerozEngine::Object*>* runningTargets;
    System::Collections::Generic::List<System::Action<>*>* runningActions;
    int32_t runningEnded;
    // Each target's first entry of runningTargets and its number of entries,
    // hashed as busySlots are (null targets are searched for).
    System::ArrayOf<DerozEngine::Object*>* runningSlots;
    System::ArrayOf<int32_t>* runningFirst;
    System::ArrayOf<int32_t>* runningCounts;
    int32_t runningSlotsFilled; // entries and removal markers
    // The busy targets again, hashed by address, so that the question every
    // step of every routine asks (IsTweening) does not scan the list: open
    // addressing over a power-of-two table, a removed entry left as a marker.
    // Kept in step with BusyTargets, which holds the order.
    System::ArrayOf<DerozEngine::Object*>* busySlots;
    int32_t busySlotsFilled; // entries and removal markers
    // Where the last released target left BusyTargets.
    int32_t busyReleaseSlot;
    // The linear curve the routines use for a null curve, one for all of
    // them: a routine's curve is only evaluated.
    DerozEngine::AnimationCurve* defaultLinear;

    inline static TweenRunner* Instance = nullptr;

private:
    void AddBusySlot(DerozEngine::Object* target);
    void RemoveBusySlot(DerozEngine::Object* target);
    void RebuildBusySlots();
};
} // namespace game::framework
