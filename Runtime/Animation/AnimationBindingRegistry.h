#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class IAnimationBinding;

// The process-wide registry of the property bindings other modules handle themselves,
// one per custom type, in registration order. Main thread only.
class AnimationBindingRegistry
{
public:
    static constexpr int32_t kCustomTypeCount = 26;

    struct Registration
    {
        int32_t classID;
        int32_t customType;
    };

    AnimationBindingRegistry();

    // A later registration of the same custom type replaces the binding; a custom type
    // without a slot (26 and up) is recorded but binds nothing.
    void RegisterCustomBinding(int32_t classID, int32_t customType, IAnimationBinding* binding);
    // Null for a custom type without a binding.
    IAnimationBinding* GetCustomBinding(int32_t customType) const;
    const dynamic_array<Registration>& GetRegistrations() const { return m_Registrations; }
    // The attribute hash of a game object's active flag, "m_IsActive".
    uint32_t GetActiveFlagHash() const { return m_ActiveFlagHash; }

private:
    dynamic_array<Registration> m_Registrations;
    dynamic_array<IAnimationBinding*> m_CustomBindings;
    uint32_t m_ActiveFlagHash;
};

// Null before the animation module starts and after it stops.
AnimationBindingRegistry* GetAnimationBindingRegistry();
void CreateAnimationBindingRegistry();
void DestroyAnimationBindingRegistry();
