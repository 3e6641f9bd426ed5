/*
 * Lets managed code drive an Animator through internal calls. RegisterAnimatorBindings ties each
 * managed method name to a function here, which turns the managed self argument into a native
 * Animator, forwards the call and converts what comes back. Names given as text are hashed first,
 * so the Animator is addressed by number. Classes for managed objects built here come from
 * GetAnimationScriptingClass, which turns a slot into a namespace and name and looks them up.
 * Nothing is kept between calls; the class table is constant.
 */
#include "Runtime/Animation/AnimatorBindings.h"

#include <cstring>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
// The pointer is dereferenced at once, so the bindings rely on GetNativeOrThrow not returning when
// self has no native Animator.
Animator& AnimatorOf(const ScriptingObjectArg self)
{
    return *self.GetNativeOrThrow<Animator>();
}

uint32_t HashOf(const ScriptingStringArg name)
{
    // Held in a named local so that the converted text outlives the pointer c_str() gives to the
    // hash.
    const TempString text = name.ToCpp();
    return static_cast<uint32_t>(StringToHash(text.c_str()));
}

// Copies the raw bytes of value to the field's offset inside the managed object. The size comes
// from T and not from the managed field, so T must match the field's width: a float writes four
// bytes, a bool one. A name the class lacks is skipped silently.
template <class T>
void SetField(const ScriptingObject object, const char* const name, const T& value)
{
    ScriptingField const field = ScriptingFieldFromName(ScriptingObjectGetClass(object), name);
    if (field != nullptr)
        std::memcpy(reinterpret_cast<uint8_t*>(object) + ScriptingFieldGetOffset(field), &value, sizeof(T));
}

AnimatorStateInfo Animator_GetCurrentAnimatorStateInfo(const ScriptingObjectArg self, const int32_t layer)
{
    AnimatorStateInfo info{};
    AnimatorOf(self).GetCurrentStateInfo(layer, info);
    return info;
}

// Each call builds a new array of new objects, so a change made to a returned element does not
// reach the Animator. An empty parameter list gives an array of length 0, while a missing managed
// class gives null.
ScriptingArray Animator_get_parameters(const ScriptingObjectArg self)
{
    Animator& animator = AnimatorOf(self);
    AnimatorParameterList parameters;
    animator.GetParameters(parameters);
    ScriptingClass const klass = GetAnimationScriptingClass(kAnimatorControllerParameterClass);
    if (klass == nullptr)
        return nullptr;
    // The elements are references, so the element size is that of a pointer, not of the parameter
    // object.
    ScriptingArray const array = ScriptingArrayNew(klass, sizeof(ScriptingObject), parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const AnimatorParameterDescription& parameter = parameters[i];
        const ScriptingObject object = ScriptingObjectNew(klass);
        // T is a reference here: the field receives the pointer to the new managed string, not its
        // characters.
        SetField(object, "m_Name", reinterpret_cast<ScriptingObject>(ScriptingStringNew(parameter.name.c_str())));
        SetField(object, "m_Type", parameter.type);
        SetField(object, "m_FloatValue", parameter.defaultFloat);
        SetField(object, "m_IntValue", parameter.defaultInt);
        SetField(object, "m_BoolValue", parameter.defaultBool);
        ScriptingArraySetRef(array, static_cast<intptr_t>(i), object);
    }
    return array;
}

ScriptingObject Animator_get_runtimeAnimatorController(const ScriptingObjectArg self)
{
    Object* const controller = AnimatorOf(self).GetController();
    return controller != nullptr ? GetOrCreateScriptingWrapper(controller) : nullptr;
}

// A null name gives 0 without being converted. The cast to signed keeps the bits, so a hash of
// 0x80000000 reaches managed code as -2147483648 and names the same identifier when cast back.
int32_t Animator_StringToHash(const ScriptingStringArg name)
{
    if (name.string == nullptr)
        return 0;
    return static_cast<int32_t>(HashOf(name));
}

// Uses the same HashOf as Animator_StringToHash, so a trigger named by text and one named by its
// hash agree.
void Animator_SetTriggerString(const ScriptingObjectArg self, const ScriptingStringArg name)
{
    Animator& animator = AnimatorOf(self);
    animator.SetTrigger(HashOf(name));
}

void Animator_ResetTriggerString(const ScriptingObjectArg self, const ScriptingStringArg name)
{
    Animator& animator = AnimatorOf(self);
    animator.ResetTrigger(HashOf(name));
}

void Animator_Rebind(const ScriptingObjectArg self)
{
    AnimatorOf(self).Rebind();
}

float Animator_get_speed(const ScriptingObjectArg self)
{
    return AnimatorOf(self).GetSpeed();
}

void Animator_set_speed(const ScriptingObjectArg self, const float speed)
{
    AnimatorOf(self).SetSpeed(speed);
}

// A humanoid's IK targets, from "OnAnimatorIK"; the Animator reports a call it refuses.
void Animator_INTERNAL_SetIKGoalPosition(const ScriptingObjectArg self, const int32_t goal, const Vector3f* position)
{
    // The vector arrives by address, so the managed side has to pass a reference to a real value;
    // the rotation, hint and look-at calls need the same.
    AnimatorOf(self).SetIKGoalPosition(goal, *position);
}

void Animator_INTERNAL_SetIKGoalRotation(const ScriptingObjectArg self, const int32_t goal, const Quaternionf* rotation)
{
    AnimatorOf(self).SetIKGoalRotation(goal, *rotation);
}

// Goal and weights go through unchanged; no range is applied at this level.
void Animator_SetIKGoalWeights(const ScriptingObjectArg self, const int32_t goal, const float positionWeight,
                               const float rotationWeight)
{
    AnimatorOf(self).SetIKGoalWeights(goal, positionWeight, rotationWeight);
}

void Animator_INTERNAL_SetIKGoalHint(const ScriptingObjectArg self, const int32_t goal, const Vector3f* position,
                                     const float weight)
{
    AnimatorOf(self).SetIKGoalHint(goal, *position, weight);
}

void Animator_INTERNAL_SetIKLookAt(const ScriptingObjectArg self, const Vector3f* position, const float clamp,
                                   const float body, const float head, const float eyes)
{
    AnimatorOf(self).SetIKLookAt(*position, clamp, body, head, eyes);
}

// One row per slot. reportMissing decides only whether a failed lookup is logged; the caller gets
// null either way.
struct AnimationClassName
{
    const char* nameSpace;
    const char* name;
    bool reportMissing;
};

// Indexed directly by AnimationScriptingClass, so rows must stay in enum order:
// kAnimatorControllerParameterClass is 9 and reads the last row. A row too few still compiles and
// leaves null names at the end.
constexpr AnimationClassName kAnimationClasses[kAnimationClassCount] = {
    {"DerozEngine", "AnimationEvent", true},
    {"DerozEngine", "AnimationState", false},
    {"DerozEngine", "Animator", false},
    {"DerozEngine", "AnimatorClipInfo", false},
    {"DerozEngine", "AnimatorStateInfo", true},
    {"DerozEngine", "AnimatorTransitionInfo", true},
    {"DerozEngine.Experimental.Director", "AnimatorControllerPlayable", false},
    {"DerozEngine", "HumanBone", true},
    {"DerozEngine", "SkeletonBone", true},
    {"DerozEngine", "AnimatorControllerParameter", false},
};
} // namespace

// The slot is used as a raw index, so it must be below kAnimationClassCount. If slot 0 is missing,
// the log reads "Unable to find type [DerozEngine.dll]DerozEngine.AnimationEvent"; slot 9 gives
// null quietly, which Animator_get_parameters passes on.
ScriptingClass GetAnimationScriptingClass(const AnimationScriptingClass slot)
{
    // Looked up on each use: the managed image may be torn down and set up again.
    const AnimationClassName& entry = kAnimationClasses[slot];
    ScriptingClass const klass = ScriptingFindClass("DerozEngine.dll", entry.nameSpace, entry.name);
    if (klass == nullptr && entry.reportMissing)
        ErrorString(FormatString("Unable to find type [%s]%s.%s", "DerozEngine.dll", entry.nameSpace, entry.name));
    return klass;
}

// The strings hold class and method but no parameter list, so a change to a function's signature
// must be made in the managed declaration too.
void RegisterAnimatorBindings()
{
    RegisterInternalCall("DerozEngine.Animator::GetCurrentAnimatorStateInfo", &Animator_GetCurrentAnimatorStateInfo);
    RegisterInternalCall("DerozEngine.Animator::get_parameters", &Animator_get_parameters);
    RegisterInternalCall("DerozEngine.Animator::get_runtimeAnimatorController",
                         &Animator_get_runtimeAnimatorController);
    RegisterInternalCall("DerozEngine.Animator::StringToHash", &Animator_StringToHash);
    RegisterInternalCall("DerozEngine.Animator::SetTriggerString", &Animator_SetTriggerString);
    RegisterInternalCall("DerozEngine.Animator::ResetTriggerString", &Animator_ResetTriggerString);
    RegisterInternalCall("DerozEngine.Animator::Rebind", &Animator_Rebind);
    RegisterInternalCall("DerozEngine.Animator::get_speed", &Animator_get_speed);
    RegisterInternalCall("DerozEngine.Animator::set_speed", &Animator_set_speed);
    RegisterInternalCall("DerozEngine.Animator::INTERNAL_SetIKGoalPosition", &Animator_INTERNAL_SetIKGoalPosition);
    RegisterInternalCall("DerozEngine.Animator::INTERNAL_SetIKGoalRotation", &Animator_INTERNAL_SetIKGoalRotation);
    RegisterInternalCall("DerozEngine.Animator::SetIKGoalWeights", &Animator_SetIKGoalWeights);
    RegisterInternalCall("DerozEngine.Animator::INTERNAL_SetIKGoalHint", &Animator_INTERNAL_SetIKGoalHint);
    RegisterInternalCall("DerozEngine.Animator::INTERNAL_SetIKLookAt", &Animator_INTERNAL_SetIKLookAt);
}
