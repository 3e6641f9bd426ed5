#pragma once

#include <type_traits>

#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace System
{
// The class library's System.Action (no type argument) and System.Action`1
// instances: multicast delegates without a result.
template <class... T>
class Action final : public MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    static_assert(sizeof...(T) <= 1, "Action takes at most one type argument here");

    // Calls every target in order; exceptions pass to the caller.
    void Invoke(T... arguments)
    {
        if constexpr (sizeof...(T) == 0)
            DynamicInvoke(nullptr);
        else
        {
            void* slots[] = {ArgumentSlot(arguments)...};
            DynamicInvoke(slots);
        }
    }

private:
    // Reference arguments are passed as the objects, values by address.
    template <class U>
    static void* ArgumentSlot(U& value)
    {
        if constexpr (std::is_pointer_v<U>)
            return const_cast<void*>(static_cast<const void*>(value));
        else
            return &value;
    }
};
} // namespace System

// "System.Action" (argumentCount 0) or the generic definition
// "System.Action`1" (1) of the core library, made on first request.
ManagedClass* ManagedActionClass(int argumentCount);

// Registers System.Action or Action<T>, once per instantiation.
template <class... T>
ManagedClass* RegisterManagedActionInstance()
{
    using ActionType = System::Action<T...>;
    if (ActionType::s_Class != nullptr)
        return ActionType::s_Class;
    ManagedClass* klass = nullptr;
    if constexpr (sizeof...(T) == 0)
        klass = ManagedActionClass(0);
    else
    {
        klass = ManagedClassCreateInstance(ManagedActionClass(1), ManagedClassOf<T...>());
        klass->byValue = ManagedType{kManagedTypeGenericInst, false, nullptr, klass};
    }
    ActionType::s_Class = klass;
    klass->instanceSize = sizeof(ActionType);
    klass->construct = &ManagedConstructInPlace<ActionType>;
    ManagedClassBuilder(klass)
        .Parent(System::MulticastDelegate::s_Class)
        .template Method<&ActionType::Invoke>("Invoke", kMethodAttributePublic | kMethodAttributeVirtual);
    return klass;
}
