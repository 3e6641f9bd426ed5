#pragma once

#include <cstdint>

#include "Managed/Engine/Animation/AnimatorStateInfo.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
}

namespace DerozEngine
{
class AnimationState;
class Object;

// Who fired an animation event.
enum class AnimationEventSource : int32_t
{
    NoSource = 0,
    Animation = 1, // for an animation state
    Animator = 2,  // by an animator
};

// The record the engine hands to a script method when an animation event
// fires. The first seven fields are the ones animation clips store.
class AnimationEvent final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor: empty texts, everything else zero.
    void Construct();
    static AnimationEvent* New();

    float get_time() const { return m_Time; }
    void set_time(float value) { m_Time = value; }
    System::String* get_functionName() const { return m_FunctionName; }
    void set_functionName(System::String* value) { m_FunctionName = value; }
    System::String* get_stringParameter() const { return m_StringParameter; }
    void set_stringParameter(System::String* value) { m_StringParameter = value; }
    System::String* get_data() const { return m_StringParameter; }
    void set_data(System::String* value) { m_StringParameter = value; }
    Object* get_objectReferenceParameter() const { return m_ObjectReferenceParameter; }
    void set_objectReferenceParameter(Object* value) { m_ObjectReferenceParameter = value; }
    float get_floatParameter() const { return m_FloatParameter; }
    void set_floatParameter(float value) { m_FloatParameter = value; }
    int32_t get_intParameter() const { return m_IntParameter; }
    void set_intParameter(int32_t value) { m_IntParameter = value; }
    int32_t get_messageOptions() const { return m_MessageOptions; }
    void set_messageOptions(int32_t value) { m_MessageOptions = value; }

    bool get_isFiredByAnimation() const { return m_Source == AnimationEventSource::Animation; }
    bool get_isFiredByAnimator() const { return m_Source == AnimationEventSource::Animator; }
    // These log an error when the event came from the other source and
    // return their field all the same.
    AnimationState* get_animationState();
    AnimatorStateInfo get_animatorStateInfo();
    AnimatorClipInfo get_animatorClipInfo();

    // hash(functionName) * 33 + hash(time); a null name raises.
    int32_t GetHashCode() override;

    float m_Time;
    System::String* m_FunctionName;
    System::String* m_StringParameter;
    Object* m_ObjectReferenceParameter;
    float m_FloatParameter;
    int32_t m_IntParameter;
    int32_t m_MessageOptions;
    AnimationEventSource m_Source;
    AnimationState* m_StateSender;
    AnimatorStateInfo m_AnimatorStateInfo;
    AnimatorClipInfo m_AnimatorClipInfo;
};
} // namespace DerozEngine
