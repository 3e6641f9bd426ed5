#pragma once

#include <cstdint>

#include "Managed/Engine/Animation/AnimatorStateInfo.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/Behaviour.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
// The controller asset an animator runs.
class RuntimeAnimatorController : public Object
{
    DEROZ_MANAGED_CLASS()
};

// One parameter of an animator's controller; made and filled natively.
class AnimatorControllerParameter final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    System::String* get_name() const { return m_Name; }
    // Equal names, types and values; false for null and other classes.
    bool Equals(System::Object* other) override;
    // The name's hash; a null name raises NullReferenceException.
    int32_t GetHashCode() override;

    System::String* m_Name;
    int32_t m_Type;
    float m_FloatValue;
    int32_t m_IntValue;
    bool m_BoolValue;
};

// The wrapper of the animator component.
class Animator final : public Behaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void SetTrigger(System::String* name) { SetTriggerString(name); }
    void ResetTrigger(System::String* name) { ResetTriggerString(name); }
    void SetTriggerString(System::String* name);
    void ResetTriggerString(System::String* name);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex);
    System::ArrayOf<AnimatorControllerParameter*>* get_parameters();
    RuntimeAnimatorController* get_runtimeAnimatorController();
    void Rebind();
    // The rate the animator's state machines play at; a value that is not finite is ignored.
    float get_speed();
    void set_speed(float speed);
    // A humanoid's IK targets in world space, from "OnAnimatorIK" only: goals 0 to 3 are the
    // left foot, right foot, left hand and right hand; they hold for that frame's solve.
    void SetIKGoalPosition(int32_t goal, Vector3 position);
    void SetIKGoalRotation(int32_t goal, Quaternion rotation);
    void SetIKGoalWeights(int32_t goal, float positionWeight, float rotationWeight);
    void SetIKGoalHint(int32_t goal, Vector3 position, float weight);
    void SetIKLookAt(Vector3 position, float clampWeight, float bodyWeight, float headWeight, float eyesWeight);
    // The hash under which the animator names states, tags and parameters.
    static int32_t StringToHash(System::String* name);
};
} // namespace DerozEngine
