#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

struct ManagedClass;
struct ManagedMethod;

namespace DerozEngine::Events
{
using ObjectArray = System::ArrayOf<System::Object*>;

namespace ListenerCallDetail
{
// The argument slot a delegate invoker expects: the object itself for a
// reference, the value's address otherwise.
template <class T>
void* ArgumentSlot(T& value)
{
    if constexpr (std::is_pointer_v<T>)
        return const_cast<void*>(static_cast<const void*>(value));
    else
        return &value;
}
} // namespace ListenerCallDetail

// The listener delegates: EventAction<> takes no parameters, EventAction<T0>
// to EventAction<T0, T1, T2, T3> take the event's arguments. Ordinary
// multicast delegates.
template <class... T>
class EventAction final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke(T... arguments)
    {
        if constexpr (sizeof...(T) == 0)
            DynamicInvoke(nullptr);
        else
        {
            void* slots[] = {ListenerCallDetail::ArgumentSlot(arguments)...};
            DynamicInvoke(slots);
        }
    }
};

// One call of an event's invocation list: built from a persistent listener
// or added by code.
class ListenerCall : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    virtual void Invoke(ObjectArray* arguments) = 0;
    // True when the call's delegate has this target and this method.
    virtual bool Find(System::Object* target, const ManagedMethod* method) = 0;

    // True unless the delegate's target is an engine object that was
    // destroyed; a null delegate raises NullReferenceException.
    static bool AllowInvoke(System::Delegate* delegate)
    {
        System::Object* const target = NullCheck(delegate)->get_Target();
        return target == nullptr || !IsEngineObject(target) || AllowEngineObjectTarget(target);
    }
    // A class walk: every call makes this test, a dynamic_cast costs more.
    static bool IsEngineObject(const System::Object* target)
    {
        const ManagedClass* const engineObject = DerozEngine::Object::s_Class;
        for (const ManagedClass* klass = target->GetManagedClass(); klass != nullptr; klass = klass->parent)
        {
            if (klass == engineObject)
                return true;
        }
        return false;
    }
    // Returns when the argument is null or of class expected; raises
    // ArgumentException naming both classes otherwise.
    static void CheckArgument(System::Object* argument, ManagedClass* expected)
    {
        if (argument != nullptr && argument->GetManagedClass() != expected)
            CheckArgumentClass(argument, expected);
    }
    template <class T>
    static void CheckArgument(System::Object* argument)
    {
        CheckArgument(argument, ManagedClassOf<T>());
    }

    // Set by a call that is exactly ActionCall<T...> to that class's tag: an
    // event of arguments T... runs it inline.
    const void* m_DirectTag;

protected:
    static bool AllowEngineObjectTarget(System::Object* target);
    static void CheckArgumentClass(System::Object* argument, ManagedClass* expected);
    // The checks of the (target, method) constructor: ArgumentNullException
    // for a null target, then for a null method.
    static void CheckTargetAndMethod(System::Object* target, const ManagedMethod* method);
    // The class library's delegate creation: the method must return nothing
    // and take parameters the given argument classes can be passed to, else
    // ArgumentException.
    static System::Delegate* CreateDelegate(ManagedClass* delegateClass, System::Object* target,
                                            const ManagedMethod* method, ManagedClass* const* argumentClasses,
                                            int32_t argumentCount);
};

// A call of a listener delegate. ActionCall<> ignores the event's arguments;
// ActionCall<T...> checks and passes them.
template <class... T>
class ActionCall : public ListenerCall
{
    DEROZ_MANAGED_CLASS()

public:
    using Action = EventAction<T...>;

    // The managed constructors.
    void Construct(System::Object* target, const ManagedMethod* method)
    {
        ManagedClass* const classes[] = {ManagedClassOf<T>()..., nullptr};
        ConstructWithArgumentClasses(target, method, classes);
        MarkDirect();
    }
    void Construct(Action* action)
    {
        m_Delegate = static_cast<Action*>(System::Delegate::Combine(m_Delegate, action));
        m_StraightMethod = nullptr;
        MarkDirect();
    }

    static bool IsDirect(const ListenerCall* call) { return call->m_DirectTag == &s_DirectTag; }
    // The call with the event's arguments: the class test is skipped for an
    // argument that is still the box the event filled for it (boxes[i], of
    // class T by making); Invoke passes no boxes.
    void InvokeDirect(ObjectArray* arguments, System::Object* const* boxes)
    {
        if constexpr (sizeof...(T) == 0)
        {
            (void)arguments;
            (void)boxes;
            if (AllowCall())
                m_Delegate->Invoke();
        }
        else
        {
            if (NullCheck(arguments)->Length() != static_cast<int32_t>(sizeof...(T)))
                ThrowArgumentException("Passed argument 'args' is invalid size.", "args");
            InvokeBoxed(arguments->Data(), boxes, std::index_sequence_for<T...>{});
        }
    }
    // The boxes an event filled, one per argument (null for a reference).
    using Boxes = std::array<System::Object*, sizeof...(T)>;
    // InvokeDirect for an argument array known to hold sizeof...(T) elements.
    // The common call is straight: every argument passes without a test that
    // could throw, and the delegate is single with a target null or known to
    // be no engine object. Anything else takes the checked call, from the
    // start.
    void InvokeFitting(ObjectArray* arguments, const Boxes& boxes)
    {
        if constexpr (sizeof...(T) == 0)
        {
            (void)arguments;
            if (const ManagedMethod* const method = m_StraightMethod) [[likely]]
                InvokeStraight(method);
            else
                InvokeUnstraight(nullptr, boxes, std::index_sequence<>{});
        }
        else
            InvokeFitting(arguments->Data(), boxes, std::index_sequence_for<T...>{});
    }

    void Invoke(ObjectArray* arguments) override
    {
        System::Object* const noBoxes[sizeof...(T) + 1] = {};
        InvokeDirect(arguments, noBoxes);
    }

    bool Find(System::Object* target, const ManagedMethod* method) override
    {
        return NullCheck(m_Delegate)->get_Target() == target && m_Delegate->GetMethod() == method;
    }

    static ActionCall* New(System::Object* target, const ManagedMethod* method)
    {
        ActionCall* const call = ManagedNew<ActionCall>();
        call->Construct(target, method);
        return call;
    }
    static ActionCall* New(Action* action)
    {
        ActionCall* const call = ManagedNew<ActionCall>();
        call->Construct(action);
        return call;
    }

    Action* m_Delegate;
    // The delegate's target once it was found to be no engine object: a
    // class never changes, so later calls skip the walk.
    System::Object* m_PlainTarget;
    // The method and target of a single delegate whose target is null or
    // plain, once a call found it so: an event's fitting call invokes them
    // without reading the delegate. Null method until then.
    const ManagedMethod* m_StraightMethod;
    System::Object* m_StraightTarget;

protected:
    // argumentClasses: one class per type argument, as the method receives
    // them (a fixed object argument may be of a class derived from T).
    void ConstructWithArgumentClasses(System::Object* target, const ManagedMethod* method,
                                      ManagedClass* const* argumentClasses)
    {
        CheckTargetAndMethod(target, method);
        m_Delegate = static_cast<Action*>(
            CreateDelegate(Action::s_Class, target, method, argumentClasses, static_cast<int32_t>(sizeof...(T))));
        m_StraightMethod = nullptr;
    }

private:
    // A derived class overrides Invoke: only the class itself is marked.
    void MarkDirect()
    {
        if (s_Class != nullptr && GetManagedClass() == s_Class)
            m_DirectTag = &s_DirectTag;
    }
    inline static const char s_DirectTag = 0;

    // AllowInvoke for the call's delegate.
    bool AllowCall()
    {
        System::Object* const target = NullCheck(m_Delegate)->get_Target();
        if (target == nullptr || target == m_PlainTarget)
            return true;
        if (IsEngineObject(target))
            return AllowEngineObjectTarget(target);
        m_PlainTarget = target;
        return true;
    }

    template <class U>
    static U Convert(System::Object* argument)
    {
        if constexpr (std::is_pointer_v<U>)
            return static_cast<U>(argument);
        else
            return *static_cast<const U*>(ManagedValueUnbox(NullCheck(argument)));
    }

    // True when CheckArgument<U> passes the argument without a class test.
    template <class U>
    static bool PassesUntested(const System::Object* argument, const System::Object* box)
    {
        if constexpr (std::is_pointer_v<U>)
            return argument == nullptr || argument->GetManagedClass() == ManagedClassOf<U>();
        else
            return argument == box && argument != nullptr;
    }

    template <size_t... I>
    void InvokeFitting(System::Object* const* elements, const Boxes& boxes, std::index_sequence<I...>)
    {
        const ManagedMethod* const method = m_StraightMethod;
        if (method != nullptr && (PassesUntested<T>(elements[I], boxes[I]) && ...)) [[likely]]
        {
            // What the single delegate's invoke does.
            InvokeStraight(method, Convert<T>(elements[I])...);
            return;
        }
        InvokeUnstraight(elements, boxes, std::index_sequence<I...>{});
    }

    void InvokeStraight(const ManagedMethod* method, T... arguments)
    {
        if constexpr (sizeof...(T) == 0)
        {
            const ManagedCallFrameScope frame(method);
            method->invoker(method, m_StraightTarget, nullptr);
        }
        else
        {
            void* slots[] = {ListenerCallDetail::ArgumentSlot(arguments)...};
            const ManagedCallFrameScope frame(method);
            method->invoker(method, m_StraightTarget, slots);
        }
    }

    // The fitting call before its delegate is known to be straight.
    template <size_t... I>
    [[gnu::noinline]] void InvokeUnstraight(System::Object* const* elements, const Boxes boxes,
                                            std::index_sequence<I...>)
    {
        Action* const action = m_Delegate;
        if ((PassesUntested<T>(elements[I], boxes[I]) && ...) && action != nullptr)
        {
            System::Object* const target = action->get_Target();
            if (target == nullptr || target == m_PlainTarget)
            {
                if (action->IsSingle())
                {
                    m_StraightTarget = target;
                    m_StraightMethod = action->GetMethod();
                }
                action->Invoke(Convert<T>(elements[I])...);
                return;
            }
        }
        if constexpr (sizeof...(T) == 0)
        {
            (void)elements;
            (void)boxes;
            if (AllowCall())
                m_Delegate->Invoke();
        }
        else
            InvokeBoxed(elements, boxes.data(), std::index_sequence<I...>{});
    }

    template <size_t... I>
    void InvokeBoxed(System::Object* const* arguments, System::Object* const* boxes, std::index_sequence<I...>)
    {
        // Read once: neither the checks nor the target test touch the array.
        System::Object* const elements[] = {arguments[I]...};
        ((elements[I] == boxes[I] && boxes[I] != nullptr ? void() : CheckArgument<T>(elements[I])), ...);
        if (AllowCall())
            m_Delegate->Invoke(Convert<T>(elements[I])...);
    }
};

// A call with one stored argument, made from a persistent listener; it
// ignores the event's arguments.
template <class T>
class FixedArgumentCall final : public ActionCall<T>
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor. argumentClass is the class of the method's
    // parameter; null means T's own.
    void Construct(System::Object* target, const ManagedMethod* method, T value, ManagedClass* argumentClass = nullptr)
    {
        m_StoredArgs = ObjectArray::From(System::Array::New(System::Object::s_Class, 1));
        ManagedClass* const classes[] = {argumentClass != nullptr ? argumentClass : ManagedClassOf<T>()};
        this->ConstructWithArgumentClasses(target, method, classes);
        if constexpr (std::is_pointer_v<T>)
            m_StoredArgs->Data()[0] = value;
        else
            m_StoredArgs->Data()[0] = ManagedValueBox(ManagedClassOf<T>(), &value);
    }

    void Invoke(ObjectArray* arguments) override
    {
        (void)arguments;
        ActionCall<T>::Invoke(m_StoredArgs);
    }

    ObjectArray* m_StoredArgs;
};
} // namespace DerozEngine::Events
