#pragma once

#include <string>
#include <type_traits>

#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace System
{
// A delegate argument slot: references are passed as the objects (an
// interface reference as its object), values by address.
template <class U>
void* DelegateArgumentSlot(U& value)
{
    if constexpr (std::is_pointer_v<U>)
    {
        using P = std::remove_cv_t<std::remove_pointer_t<U>>;
        if constexpr (std::is_base_of_v<Object, P> || !std::is_polymorphic_v<P>)
            return const_cast<void*>(static_cast<const void*>(value));
        else
            return static_cast<void*>(ManagedCrossCast<Object*>(value));
    }
    else
        return &value;
}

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
        return ManagedCrossCast<R>(result);
    }
};

// The class library's System.Comparison`1 and System.Predicate`1 instances.
// A delegate made by FromFunction over a registered static method also keeps
// the method's C++ function and calls it directly; combined delegates and
// those made by the runtime call through the method's invoker.
template <class T>
class Comparison final : public MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    using Function = int32_t (*)(T, T);

    static Comparison* FromFunction(Function function, const ManagedMethod* method)
    {
        Comparison* const comparison = static_cast<Comparison*>(Create(s_Class, nullptr, method));
        comparison->m_Function = function;
        return comparison;
    }

    int32_t Invoke(T x, T y)
    {
        if (m_Function != nullptr)
            return m_Function(x, y);
        void* slots[] = {DelegateArgumentSlot(x), DelegateArgumentSlot(y)};
        return *static_cast<int32_t*>(ManagedValueUnbox(NullCheck(DynamicInvoke(slots))));
    }

private:
    Function m_Function;
};

template <class T>
class Predicate final : public MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    using Function = bool (*)(T);

    static Predicate* FromFunction(Function function, const ManagedMethod* method)
    {
        Predicate* const predicate = static_cast<Predicate*>(Create(s_Class, nullptr, method));
        predicate->m_Function = function;
        return predicate;
    }

    bool Invoke(T item)
    {
        if (m_Function != nullptr)
            return m_Function(item);
        void* slots[] = {DelegateArgumentSlot(item)};
        return *static_cast<bool*>(ManagedValueUnbox(NullCheck(DynamicInvoke(slots))));
    }

private:
    Function m_Function;
};
} // namespace System

// "System.Comparison`1" (comparison) or "System.Predicate`1" of the core
// library, made on first request.
ManagedClass* ManagedComparisonDefinition();
ManagedClass* ManagedPredicateDefinition();

// Registers Comparison<T> or Predicate<T> once per instantiation.
template <template <class> class D, class T>
ManagedClass* RegisterManagedGenericDelegateInstance(ManagedClass* definition)
{
    using DelegateType = D<T>;
    if (DelegateType::s_Class != nullptr)
        return DelegateType::s_Class;
    ManagedClass* const klass = ManagedClassCreateInstance(definition, ManagedClassOf<T>());
    klass->byValue = ManagedType{kManagedTypeGenericInst, false, nullptr, klass};
    DelegateType::s_Class = klass;
    klass->instanceSize = sizeof(DelegateType);
    klass->construct = &ManagedConstructInPlace<DelegateType>;
    ManagedClassBuilder(klass)
        .Parent(System::MulticastDelegate::s_Class)
        .template Method<&DelegateType::Invoke>("Invoke", kMethodAttributePublic | kMethodAttributeVirtual);
    return klass;
}

template <class T>
ManagedClass* RegisterManagedComparisonInstance()
{
    return RegisterManagedGenericDelegateInstance<System::Comparison, T>(ManagedComparisonDefinition());
}

template <class T>
ManagedClass* RegisterManagedPredicateInstance()
{
    return RegisterManagedGenericDelegateInstance<System::Predicate, T>(ManagedPredicateDefinition());
}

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
