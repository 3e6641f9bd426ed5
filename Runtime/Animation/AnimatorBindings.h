#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The managed classes the animator's calls and callbacks use, in "DerozEngine.dll"; the
// first nine in the order of the animation class table.
enum AnimationScriptingClass : int
{
    kAnimationEventClass = 0,
    kAnimationStateClass,
    kAnimatorClass,
    kAnimatorClipInfoClass,
    kAnimatorStateInfoClass,
    kAnimatorTransitionInfoClass,
    kAnimatorControllerPlayableClass,
    kHumanBoneClass,
    kSkeletonBoneClass,
    kAnimatorControllerParameterClass,
    kAnimationClassCount,
};

// Null when the image lacks the class; slots 0, 4, 5, 7 and 8 then log
// "Unable to find type [%s]%s.%s".
ScriptingClass GetAnimationScriptingClass(AnimationScriptingClass slot);

// The internal calls of DerozEngine.Animator.
void RegisterAnimatorBindings();
