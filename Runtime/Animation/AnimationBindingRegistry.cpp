#include "Runtime/Animation/AnimationBindingRegistry.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
AnimationBindingRegistry* s_Registry = nullptr;

uint32_t Crc(const char* const text)
{
    return CRC32Finalize(CRC32Update(CRC32Init(), text, std::strlen(text)));
}
} // namespace

AnimationBindingRegistry::AnimationBindingRegistry()
    : m_Registrations(MemoryLabel::DynamicArray), m_CustomBindings(MemoryLabel::DynamicArray),
      m_ActiveFlagHash(Crc("m_IsActive"))
{
    m_CustomBindings.resize_initialized(kCustomTypeCount, nullptr);
}

void AnimationBindingRegistry::RegisterCustomBinding(const int32_t classID, const int32_t customType,
                                                     IAnimationBinding* const binding)
{
    m_Registrations.push_back(Registration{classID, customType});
    if (customType >= 0 && customType < kCustomTypeCount)
    {
        m_CustomBindings[customType] = binding;
    }
}

IAnimationBinding* AnimationBindingRegistry::GetCustomBinding(const int32_t customType) const
{
    return customType >= 0 && customType < kCustomTypeCount ? m_CustomBindings[customType] : nullptr;
}

AnimationBindingRegistry* GetAnimationBindingRegistry()
{
    return s_Registry;
}

void CreateAnimationBindingRegistry()
{
    if (s_Registry == nullptr)
    {
        s_Registry = NewWithLabel<AnimationBindingRegistry>(MemoryLabel::Animation);
    }
}

void DestroyAnimationBindingRegistry()
{
    DeleteWithLabel(s_Registry, MemoryLabel::Animation);
    s_Registry = nullptr;
}
