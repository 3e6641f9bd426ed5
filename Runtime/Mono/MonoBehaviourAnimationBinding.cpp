/*
 * Lets the animation system read and drive a behaviour's enabled flag through a float curve. One
 * binding object, kept in a file-level pointer, is registered with the animation module;
 * ParseAttribute accepts the property path, Bind reports the value as a bool, and reads and writes
 * then go straight to the target object.
 */
#include "Runtime/Mono/MonoBehaviourAnimationBinding.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/IAnimation.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"

namespace
{
MonoBehaviourPropertyBinding* s_EnabledBinding = nullptr;
} // namespace

float MonoBehaviourPropertyBinding::ReadFloat(const CurveTarget& target) const
{
    return static_cast<const Behaviour*>(target.targetObject)->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::WriteFloat(const CurveTarget& target, const float value) const
{
    // Both comparisons are strict: 0.5 and -1 enable, while 0 and 0.001f itself disable, as does
    // NaN, which fails both tests.
    static_cast<Behaviour*>(target.targetObject)->SetEnabled(value > 0.001f || value < -0.001f);
}

bool MonoBehaviourPropertyBinding::ParseAttribute(const char* const path, const bool isObjectReference,
                                                  GenericBinding& binding) const
{
    if (isObjectReference || std::strcmp(path, "m_Enabled") != 0)
        return false;
    binding.attribute = 0;
    return true;
}

int32_t MonoBehaviourPropertyBinding::Bind(Object&, const GenericBinding&, void**) const
{
    return kAnimationBoundBool;
}

void InitializeMonoBehaviourAnimationBinding()
{
    IAnimation* const animation = GetIAnimation();
    // A repeated call keeps the first registration instead of allocating a second binding.
    if (animation == nullptr || s_EnabledBinding != nullptr)
        return;
    s_EnabledBinding = NewWithLabel<MonoBehaviourPropertyBinding>(MemoryLabel::Animation);
    animation->RegisterAnimationBinding(MonoBehaviourPropertyBinding::kCustomType, kMonoBehaviourClassID,
                                        s_EnabledBinding);
}

void CleanupMonoBehaviourAnimationBinding()
{
    DeleteWithLabel(s_EnabledBinding, MemoryLabel::Animation);
    // Clearing the pointer lets a later initialisation register again.
    s_EnabledBinding = nullptr;
}
