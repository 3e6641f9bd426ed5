#include "Managed/Engine/Animation/Animator.h"

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
using System::String;

bool AnimatorStateInfo::MatchesName(String* name) const
{
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_FullPathHash || hash == m_NameHash || hash == m_PathHash;
}

bool AnimatorStateInfo::MatchesTag(String* tag) const
{
    return Animator::StringToHash(tag) == m_TagHash;
}

bool AnimatorTransitionInfo::MatchesName(String* name) const
{
    return Animator::StringToHash(name) == m_HashC || Animator::StringToHash(name) == m_HashA;
}

bool AnimatorTransitionInfo::MatchesHashB(String* name) const
{
    return Animator::StringToHash(name) == m_HashB;
}

bool AnimatorControllerParameter::Equals(System::Object* other)
{
    AnimatorControllerParameter* const parameter = other != nullptr && other->GetManagedClass() == s_Class
                                                       ? static_cast<AnimatorControllerParameter*>(other)
                                                       : nullptr;
    if (parameter == nullptr)
        return false;
    return String::AreEqual(m_Name, parameter->m_Name) && m_Type == parameter->m_Type &&
           m_FloatValue == parameter->m_FloatValue && m_IntValue == parameter->m_IntValue &&
           m_BoolValue == parameter->m_BoolValue;
}

int32_t AnimatorControllerParameter::GetHashCode()
{
    return NullCheck(m_Name)->GetHashCode();
}

void Animator::SetTriggerString(String* name)
{
    DEROZ_EXTERN(void (*)(Animator*, String*), "DerozEngine.Animator::SetTriggerString(System.String)")(this, name);
}

void Animator::ResetTriggerString(String* name)
{
    DEROZ_EXTERN(void (*)(Animator*, String*), "DerozEngine.Animator::ResetTriggerString(System.String)")(this, name);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(const int32_t layerIndex)
{
    return DEROZ_EXTERN(AnimatorStateInfo(*)(Animator*, int32_t),
                        "DerozEngine.Animator::GetCurrentAnimatorStateInfo(System.Int32)")(this, layerIndex);
}

System::ArrayOf<AnimatorControllerParameter*>* Animator::get_parameters()
{
    return DEROZ_EXTERN(System::ArrayOf<AnimatorControllerParameter*> * (*)(Animator*),
                        "DerozEngine.Animator::get_parameters()")(this);
}

RuntimeAnimatorController* Animator::get_runtimeAnimatorController()
{
    return DEROZ_EXTERN(RuntimeAnimatorController * (*)(Animator*),
                        "DerozEngine.Animator::get_runtimeAnimatorController()")(this);
}

void Animator::Rebind()
{
    DEROZ_EXTERN(void (*)(Animator*), "DerozEngine.Animator::Rebind()")(this);
}

float Animator::get_speed()
{
    return DEROZ_EXTERN(float (*)(Animator*), "DerozEngine.Animator::get_speed()")(this);
}

void Animator::set_speed(const float speed)
{
    DEROZ_EXTERN(void (*)(Animator*, float), "DerozEngine.Animator::set_speed(System.Single)")(this, speed);
}

void Animator::SetIKGoalPosition(const int32_t goal, Vector3 position)
{
    DEROZ_EXTERN(void (*)(Animator*, int32_t, Vector3*),
                 "DerozEngine.Animator::INTERNAL_SetIKGoalPosition(System.Int32,DerozEngine.Vector3&)")
    (this, goal, &position);
}

void Animator::SetIKGoalRotation(const int32_t goal, Quaternion rotation)
{
    DEROZ_EXTERN(void (*)(Animator*, int32_t, Quaternion*),
                 "DerozEngine.Animator::INTERNAL_SetIKGoalRotation(System.Int32,DerozEngine.Quaternion&)")
    (this, goal, &rotation);
}

void Animator::SetIKGoalWeights(const int32_t goal, const float positionWeight, const float rotationWeight)
{
    DEROZ_EXTERN(void (*)(Animator*, int32_t, float, float),
                 "DerozEngine.Animator::SetIKGoalWeights(System.Int32,System.Single,System.Single)")
    (this, goal, positionWeight, rotationWeight);
}

void Animator::SetIKGoalHint(const int32_t goal, Vector3 position, const float weight)
{
    DEROZ_EXTERN(void (*)(Animator*, int32_t, Vector3*, float),
                 "DerozEngine.Animator::INTERNAL_SetIKGoalHint(System.Int32,DerozEngine.Vector3&,System.Single)")
    (this, goal, &position, weight);
}

void Animator::SetIKLookAt(Vector3 position, const float clampWeight, const float bodyWeight, const float headWeight,
                           const float eyesWeight)
{
    DEROZ_EXTERN(void (*)(Animator*, Vector3*, float, float, float, float),
                 "DerozEngine.Animator::INTERNAL_SetIKLookAt(DerozEngine.Vector3&,System.Single,System.Single,"
                 "System.Single,System.Single)")
    (this, &position, clampWeight, bodyWeight, headWeight, eyesWeight);
}

int32_t Animator::StringToHash(String* name)
{
    return DEROZ_EXTERN(int32_t(*)(String*), "DerozEngine.Animator::StringToHash(System.String)")(name);
}
} // namespace DerozEngine
