/*
 * Native side of the managed Transform, Time and Random classes. Each function is a thin adapter:
 * it resolves the managed object or the context's manager, forwards to the engine, and converts
 * the result to what managed code expects. Transforms returned to scripts go out as wrappers, made
 * on demand, with null for none. The random functions share one process-wide state, so every draw
 * shifts the sequence seen by all other users of it. RegisterTransformBindings ties the functions
 * to their managed names and is the only entry point visible outside.
 */
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/CoreBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Random/GlobalRandomState.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Transform. Values travel by address; INTERNAL_ forms write an out-parameter.

Transform& TransformOf(ScriptingObjectArg self)
{
    // The result is dereferenced at once, which relies on GetNativeOrThrow raising, not returning
    // null, when the managed object has no native transform behind it.
    return *self.GetNativeOrThrow<Transform>();
}

void Transform_INTERNAL_get_position(ScriptingObjectArg self, Vector3f* out)
{
    *out = TransformOf(self).GetPosition();
}

void Transform_INTERNAL_set_position(ScriptingObjectArg self, const Vector3f* position)
{
    TransformOf(self).SetPosition(*position);
}

void Transform_INTERNAL_get_localPosition(ScriptingObjectArg self, Vector3f* out)
{
    *out = TransformOf(self).GetLocalPosition();
}

void Transform_INTERNAL_set_localPosition(ScriptingObjectArg self, const Vector3f* position)
{
    // An unchanged value marks nothing.
    TransformOf(self).SetLocalPosition(*position);
}

void Transform_INTERNAL_get_rotation(ScriptingObjectArg self, Quaternionf* out)
{
    *out = TransformOf(self).GetRotation();
}

void Transform_INTERNAL_set_rotation(ScriptingObjectArg self, const Quaternionf* rotation)
{
    // A rotation too short to normalise is stored as the identity.
    TransformOf(self).SetRotationSafe(*rotation);
}

void Transform_INTERNAL_get_localRotation(ScriptingObjectArg self, Quaternionf* out)
{
    *out = TransformOf(self).GetLocalRotation();
}

void Transform_INTERNAL_set_localRotation(ScriptingObjectArg self, const Quaternionf* rotation)
{
    // Uses the Safe setter like the world-space form, so scripts may pass a quaternion that is not
    // exactly of unit length.
    TransformOf(self).SetLocalRotationSafe(*rotation);
}

void Transform_INTERNAL_get_localScale(ScriptingObjectArg self, Vector3f* out)
{
    *out = TransformOf(self).GetLocalScale();
}

void Transform_INTERNAL_set_localScale(ScriptingObjectArg self, const Vector3f* scale)
{
    TransformOf(self).SetLocalScale(*scale);
}

ScriptingObject Transform_get_parentInternal(ScriptingObjectArg self)
{
    Transform* const parent = TransformOf(self).GetParent();
    // A root transform has no parent and yields null; the wrapper function is called only with a
    // real object.
    return parent != nullptr ? GetOrCreateScriptingWrapper(parent) : nullptr;
}

void Transform_SetParent(ScriptingObjectArg self, ScriptingObjectArg parent, const bool worldPositionStays)
{
    // Self must have a native transform, while the parent is read with GetCachedPtr: a null native
    // pointer is handed on to SetParent instead of raising here.
    Transform& transform = TransformOf(self);
    transform.SetParent(static_cast<Transform*>(parent.GetCachedPtr()),
                        worldPositionStays ? kSetParentWorldPositionStays : 0);
}

void Transform_set_parentInternal(ScriptingObjectArg self, ScriptingObjectArg parent)
{
    // The property form takes no flag and always keeps the world position; scripts that want the
    // local values kept call SetParent with false.
    Transform_SetParent(self, parent, true);
}

void Transform_INTERNAL_get_worldToLocalMatrix(ScriptingObjectArg self, Matrix4x4f* out)
{
    *out = TransformOf(self).GetWorldToLocalMatrix();
}

void Transform_INTERNAL_CALL_RotateAroundInternal(ScriptingObjectArg self, const Vector3f* axis, const float angle)
{
    TransformOf(self).RotateAround(*axis, angle);
}

void Transform_INTERNAL_CALL_TransformDirection(ScriptingObjectArg self, const Vector3f* direction, Vector3f* out)
{
    *out = TransformOf(self).TransformDirection(*direction);
}

void Transform_INTERNAL_CALL_TransformPoint(ScriptingObjectArg self, const Vector3f* point, Vector3f* out)
{
    *out = TransformOf(self).TransformPoint(*point);
}

void Transform_INTERNAL_CALL_InverseTransformPoint(ScriptingObjectArg self, const Vector3f* point, Vector3f* out)
{
    *out = TransformOf(self).InverseTransformPoint(*point);
}

int32_t Transform_get_childCount(ScriptingObjectArg self)
{
    // The engine counts in size_t, the managed property is a 32-bit int.
    return static_cast<int32_t>(TransformOf(self).GetChildrenCount());
}

ScriptingObject Transform_GetChild(ScriptingObjectArg self, const int32_t index)
{
    const Transform& transform = TransformOf(self);
    // With 3 children, indices 0 to 2 pass while 3 and -1 raise. The raise has to leave the
    // function, since the line after it uses the index unchecked.
    if (index < 0 || static_cast<size_t>(index) >= transform.GetChildrenCount())
        RaiseDerozException("%s", "Transform child out of bounds");
    return GetOrCreateScriptingWrapper(transform.GetChild(static_cast<size_t>(index)));
}

void Transform_SetAsFirstSibling(ScriptingObjectArg self)
{
    TransformOf(self).SetSiblingIndex(0, true);
}

void Transform_SetSiblingIndex(ScriptingObjectArg self, const int32_t index)
{
    TransformOf(self).SetSiblingIndex(index, true);
}

ScriptingObject Transform_Find(ScriptingObjectArg self, ScriptingStringArg path)
{
    // Self is resolved before the path is looked at, so a dead transform is reported ahead of a
    // null path.
    Transform& transform = TransformOf(self);
    // The string is converted only when the null check hands it back, so ToCpp does not run on a
    // null path.
    const TempString text = ScriptingArgumentCheckNotNull(path.string) != nullptr ? path.ToCpp() : TempString();
    Transform* const found = transform.Find(text, false);
    // A path that matches nothing is an ordinary result: the script gets null, not an exception.
    return found != nullptr ? GetOrCreateScriptingWrapper(found) : nullptr;
}

bool Transform_IsChildOf(ScriptingObjectArg self, ScriptingObjectArg parent)
{
    Transform& transform = TransformOf(self);
    // Unlike in SetParent, the other transform must exist too, as it is dereferenced for the
    // comparison; without a native object the call raises.
    return transform.IsChildOf(*parent.GetNativeOrThrow<Transform>());
}

// Time: every value as a 32-bit float. The manager is taken from the context
// inline: many scripts read the time every step.

TimeManager& TimeOfContext()
{
    // Precondition: the context already holds a time manager. The pointer is used as it comes, so
    // scripts must not read the time before the managers exist.
    return *static_cast<TimeManager*>(GetManagerFromContext(kTimeManager));
}

float Time_get_time()
{
    // As a 32-bit float the time loses resolution as it grows: around 100000 seconds neighbouring
    // values are 1/128 second apart.
    return static_cast<float>(TimeOfContext().GetCurTime());
}

float Time_get_deltaTime()
{
    return TimeOfContext().GetDeltaTime();
}

float Time_get_unscaledTime()
{
    // Reads the realtime noted at the last update, a different manager value from the one behind
    // realtimeSinceStartup.
    return static_cast<float>(TimeOfContext().GetRealtimeAtLastUpdate());
}

float Time_get_unscaledDeltaTime()
{
    return static_cast<float>(TimeOfContext().GetRealtimeDelta());
}

float Time_get_fixedDeltaTime()
{
    return TimeOfContext().GetFixedDeltaTime();
}

float Time_get_timeScale()
{
    return TimeOfContext().GetTimeScale();
}

void Time_set_timeScale(const float scale)
{
    // Out of [0, 100] is logged and leaves the scale as it was.
    TimeOfContext().SetTimeScale(scale);
}

float Time_get_realtimeSinceStartup()
{
    return static_cast<float>(TimeOfContext().GetRealtimeSinceStartup());
}

// Random: one xorshift step per draw over the process-wide state.

uint32_t NextRandom()
{
    // Four 32-bit words form the state. If all four were zero every draw would be zero, so a seed
    // has to set at least one bit.
    GlobalRandomState& state = *GetGlobalRandomState();
    // The old x is consumed before the words move down by one place; taking it after the shift
    // would mix in y instead.
    const uint32_t t = state.x ^ (state.x << 11);
    state.x = state.y;
    state.y = state.z;
    state.z = state.w;
    // Both uses of w on the right are the old value, which has by now also been copied to z. From
    // x = 1 and y, z, w = 0, t is 2049 and the new w is 2049 ^ 8 = 2057.
    state.w = state.w ^ (state.w >> 19) ^ t ^ (t >> 8);
    return state.w;
}

// 23 random bits times the float of bit pattern 0x34000001 (about 1/8388607):
// both 0 and 1 can come out.
float NextRandomUnit()
{
    // The rounded factor lies one float step above 2^-23. That makes the largest draw, 8388607,
    // round to exactly 1; with a plain 2^-23 it would stop just below. The assertion pins the bit
    // pattern, because another rounding would change the values drawn from a given seed.
    constexpr float kInverseMantissaRange = 1.0f / 8388607.0f;
    static_assert(kInverseMantissaRange == 0x1.000002p-23f, "the factor is the float 0x34000001");
    // The mask keeps the low 23 bits, which a float holds exactly, so the only rounding is in the
    // multiplication.
    return static_cast<float>(NextRandom() & 0x7FFFFFu) * kInverseMantissaRange;
}

float Random_get_value()
{
    return NextRandomUnit();
}

float Random_Range(const float min, const float max)
{
    // The draw weighs min, not max: 0 gives max and 1 gives min. For Range(10, 20) a draw of 0.25
    // gives 2.5 + 15 = 17.5. Swapping the weights would mirror the results for a given seed.
    const float f = NextRandomUnit();
    return f * min + (1.0f - f) * max;
}

int32_t Random_RandomRangeInt(const int32_t min, const int32_t max)
{
    // Min can come out, max cannot. From -2 to 3 the span is 5, so a raw draw of 7 leaves
    // remainder 2 and returns 0.
    if (min < max)
    {
        // The subtraction is unsigned because the signed difference can overflow: from the lowest
        // to the highest int32 the span is 4294967295, which still fits.
        const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
        return static_cast<int32_t>(static_cast<uint32_t>(min) + NextRandom() % span);
    }
    if (min > max)
    {
        // Reversed bounds count downwards from min, again without reaching max: from 3 to -2 a raw
        // draw of 7 returns 3 - 2 = 1, and the possible results are 3 down to -1.
        const uint32_t span = static_cast<uint32_t>(min) - static_cast<uint32_t>(max);
        return static_cast<int32_t>(static_cast<uint32_t>(min) - NextRandom() % span);
    }
    // Equal bounds return without drawing, so the shared random state does not advance. This also
    // keeps a zero span away from the remainder operations above.
    return min;
}
} // namespace

void RegisterTransformBindings()
{
    // Each string names the managed method as namespace, class and method, and must match the
    // managed declaration exactly. The function beside it must match that method's parameters in
    // order and type.
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_get_position", &Transform_INTERNAL_get_position);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_set_position", &Transform_INTERNAL_set_position);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_get_localPosition", &Transform_INTERNAL_get_localPosition);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_set_localPosition", &Transform_INTERNAL_set_localPosition);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_get_rotation", &Transform_INTERNAL_get_rotation);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_set_rotation", &Transform_INTERNAL_set_rotation);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_get_localRotation", &Transform_INTERNAL_get_localRotation);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_set_localRotation", &Transform_INTERNAL_set_localRotation);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_get_localScale", &Transform_INTERNAL_get_localScale);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_set_localScale", &Transform_INTERNAL_set_localScale);
    RegisterInternalCall("DerozEngine.Transform::get_parentInternal", &Transform_get_parentInternal);
    RegisterInternalCall("DerozEngine.Transform::set_parentInternal", &Transform_set_parentInternal);
    RegisterInternalCall("DerozEngine.Transform::SetParent", &Transform_SetParent);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_get_worldToLocalMatrix",
                         &Transform_INTERNAL_get_worldToLocalMatrix);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_CALL_RotateAroundInternal",
                         &Transform_INTERNAL_CALL_RotateAroundInternal);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_CALL_TransformDirection",
                         &Transform_INTERNAL_CALL_TransformDirection);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_CALL_TransformPoint",
                         &Transform_INTERNAL_CALL_TransformPoint);
    RegisterInternalCall("DerozEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
                         &Transform_INTERNAL_CALL_InverseTransformPoint);
    RegisterInternalCall("DerozEngine.Transform::get_childCount", &Transform_get_childCount);
    RegisterInternalCall("DerozEngine.Transform::GetChild", &Transform_GetChild);
    RegisterInternalCall("DerozEngine.Transform::SetAsFirstSibling", &Transform_SetAsFirstSibling);
    RegisterInternalCall("DerozEngine.Transform::SetSiblingIndex", &Transform_SetSiblingIndex);
    RegisterInternalCall("DerozEngine.Transform::Find", &Transform_Find);
    RegisterInternalCall("DerozEngine.Transform::IsChildOf", &Transform_IsChildOf);

    RegisterInternalCall("DerozEngine.Time::get_time", &Time_get_time);
    RegisterInternalCall("DerozEngine.Time::get_deltaTime", &Time_get_deltaTime);
    RegisterInternalCall("DerozEngine.Time::get_unscaledTime", &Time_get_unscaledTime);
    RegisterInternalCall("DerozEngine.Time::get_unscaledDeltaTime", &Time_get_unscaledDeltaTime);
    RegisterInternalCall("DerozEngine.Time::get_fixedDeltaTime", &Time_get_fixedDeltaTime);
    RegisterInternalCall("DerozEngine.Time::get_timeScale", &Time_get_timeScale);
    RegisterInternalCall("DerozEngine.Time::set_timeScale", &Time_set_timeScale);
    RegisterInternalCall("DerozEngine.Time::get_realtimeSinceStartup", &Time_get_realtimeSinceStartup);

    RegisterInternalCall("DerozEngine.Random::get_value", &Random_get_value);
    RegisterInternalCall("DerozEngine.Random::Range", &Random_Range);
    RegisterInternalCall("DerozEngine.Random::RandomRangeInt", &Random_RandomRangeInt);
}
