#include "Managed/Engine/Animation/AnimationEvent.h"

#include <cstring>

#include "Managed/Engine/Core/Debug.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
namespace
{
void AnimationEventLogWrongSource(const char* message)
{
    Debug::LogError(System::String::NewUtf8(message));
}
} // namespace

void AnimationEvent::Construct()
{
    m_FunctionName = System::String::Empty();
    m_StringParameter = System::String::Empty();
}

AnimationEvent* AnimationEvent::New()
{
    AnimationEvent* const event = ManagedNew<AnimationEvent>();
    event->Construct();
    return event;
}

AnimationState* AnimationEvent::get_animationState()
{
    if (!get_isFiredByAnimation())
        AnimationEventLogWrongSource("AnimationEvent was not fired by an animation state: its animationState is "
                                     "not set.");
    return m_StateSender;
}

AnimatorStateInfo AnimationEvent::get_animatorStateInfo()
{
    if (!get_isFiredByAnimator())
        AnimationEventLogWrongSource("AnimationEvent was not fired by an Animator: its animatorStateInfo is not set.");
    return m_AnimatorStateInfo;
}

AnimatorClipInfo AnimationEvent::get_animatorClipInfo()
{
    if (!get_isFiredByAnimator())
        AnimationEventLogWrongSource("AnimationEvent was not fired by an Animator: its animatorClipInfo is not set.");
    return m_AnimatorClipInfo;
}

int32_t AnimationEvent::GetHashCode()
{
    int32_t timeHash;
    std::memcpy(&timeHash, &m_Time, sizeof(timeHash));
    const uint32_t nameHash = static_cast<uint32_t>(NullCheck(m_FunctionName)->GetHashCode());
    return static_cast<int32_t>(nameHash * 33u + static_cast<uint32_t>(timeHash));
}
} // namespace DerozEngine
