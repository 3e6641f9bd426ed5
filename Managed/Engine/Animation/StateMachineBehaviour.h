#pragma once

#include <cstdint>

#include "Managed/Engine/Animation/AnimatorControllerPlayable.h"
#include "Managed/Engine/Animation/AnimatorStateInfo.h"
#include "Managed/Engine/Objects/ScriptableObject.h"

namespace DerozEngine
{
class Animator;

// Base of the scripts attached to animator states. The animator calls the
// messages by name on state scripts; scripts override the ones they need.
// The second form of each message also gets the Animator's controller
// playable.
class StateMachineBehaviour : public ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // The scriptable-object constructor: the engine makes the native object.
    void Construct() { ScriptableObject::Construct(); }

    virtual void OnStateEnter(Animator*, AnimatorStateInfo, int32_t) {}
    virtual void OnStateUpdate(Animator*, AnimatorStateInfo, int32_t) {}
    virtual void OnStateExit(Animator*, AnimatorStateInfo, int32_t) {}
    virtual void OnStateMove(Animator*, AnimatorStateInfo, int32_t) {}
    virtual void OnStateIK(Animator*, AnimatorStateInfo, int32_t) {}
    virtual void OnStateMachineEnter(Animator*, int32_t) {}
    virtual void OnStateMachineExit(Animator*, int32_t) {}

    using ControllerPlayable = Experimental::Director::AnimatorControllerPlayable;
    virtual void OnStateEnter(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*) {}
    virtual void OnStateUpdate(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*) {}
    virtual void OnStateExit(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*) {}
    virtual void OnStateMove(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*) {}
    virtual void OnStateIK(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*) {}
    virtual void OnStateMachineEnter(Animator*, int32_t, ControllerPlayable*) {}
    virtual void OnStateMachineExit(Animator*, int32_t, ControllerPlayable*) {}
};
} // namespace DerozEngine
