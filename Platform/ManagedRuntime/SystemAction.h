#pragma once

#include <string>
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

// The class library's System.Func`2 instances: one argument, one result.
template <class A, class R>
class Func final : public MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    static_assert(std::is_pointer_v<A> && std::is_pointer_v<R>, "Func here takes and answers references");

    // Calls every target in order and answers the last result; exceptions
    // pass to the caller.
    R Invoke(A argument)
    {
        void* slots[] = {const_cast<void*>(static_cast<const void*>(argument))};
        Object* const result = DynamicInvoke(slots);
        return result != nullptr ? dynamic_cast<R>(result) : nullptr;
    }
};
} // namespace System

// "System.Action" (argumentCount 0) or the generic definition
// "System.Action`1" (1) of the core library, made on first request.
ManagedClass* ManagedActionClass(int argumentCount);

// The generic definition "System.Func`2" of the core library, made on first
// request.
ManagedClass* ManagedFuncDefinition();

// Registers Func<A, R> once per instantiation.
template <class A, class R>
ManagedClass* RegisterManagedFuncInstance()
{
    using FuncType = System::Func<A, R>;
    if (FuncType::s_Class != nullptr)
        return FuncType::s_Class;
    ManagedClass* const result = ManagedClassOf<R>();
    ManagedClass* const klass = ManagedClassCreateInstance(ManagedFuncDefinition(), ManagedClassOf<A>());
    klass->genericArguments.push_back(result);
    klass->fullName = klass->fullName.substr(0, klass->fullName.size() - 1) + "," +
                      (result != nullptr ? result->fullName : std::string()) + "]";
    klass->byValue = ManagedType{kManagedTypeGenericInst, false, nullptr, klass};
    FuncType::s_Class = klass;
    klass->instanceSize = sizeof(FuncType);
    klass->construct = &ManagedConstructInPlace<FuncType>;
    ManagedClassBuilder(klass)
        .Parent(System::MulticastDelegate::s_Class)
        .template Method<&FuncType::Invoke>("Invoke", kMethodAttributePublic | kMethodAttributeVirtual);
    return klass;
}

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
