#pragma once

#include <algorithm>
#include <cstdint>

#include "Managed/Engine/Core/ISerializationCallbackReceiver.h"
#include "Managed/Engine/Core/ListenerCall.h"
#include "Managed/Engine/Core/PersistentListener.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine::Events
{
using ListenerCallListOf = System::Collections::Generic::List<ListenerCall*>;

// The calls of one event: those built from persistent listeners, those added
// by code, and the snapshot an invocation runs over (refilled after a
// change).
class ListenerCallList final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor: three empty lists, snapshot dirty.
    void Construct();
    static ListenerCallList* New();

    void AddPersistentCall(ListenerCall* call);
    void AddListener(ListenerCall* call);
    // Removes every runtime call that finds the target and method.
    void RemoveListener(System::Object* target, const ManagedMethod* method);
    void Clear();
    void ClearPersistent();
    // Persistent calls in stored order, then runtime calls in added order.
    // The count is read again before each call, and nothing is caught.
    void Invoke(ObjectArray* arguments);
    // The same for an event of arguments T...: its own runtime calls run
    // inline, where an argument still in the box the invocation filled
    // (boxes[i], null for a reference) needs no class test.
    template <class... T>
    void InvokeWith(ObjectArray* arguments, System::Object* const* boxes);
    // Refills the snapshot after a change.
    void RefreshSnapshot()
    {
        if (m_SnapshotDirty)
            FillSnapshot();
    }
    // call->Invoke(arguments), kept out of the inline loop.
    static void InvokeCall(ListenerCall* call, ObjectArray* arguments);

    ListenerCallListOf* m_FromPersistent;
    ListenerCallListOf* m_FromRuntime;
    ListenerCallListOf* m_Snapshot;
    bool m_SnapshotDirty;

private:
    void FillSnapshot();
    template <bool fits, class... T>
    void RunCalls(ObjectArray* arguments, System::Object* const* boxes);
};

template <class... T>
void ListenerCallList::InvokeWith(ObjectArray* const arguments, System::Object* const* const boxes)
{
    RefreshSnapshot();
    // An array's length never changes: one that fits needs no test per call,
    // one that does not takes the checked calls, which throw.
    if (sizeof...(T) == 0 || (arguments != nullptr && arguments->Length() == int32_t{sizeof...(T)})) [[likely]]
        RunCalls<true, T...>(arguments, boxes);
    else
        RunCalls<false, T...>(arguments, boxes);
}

template <bool fits, class... T>
void ListenerCallList::RunCalls(ObjectArray* const arguments, System::Object* const* const boxes)
{
    // A copy no call can reach stays in registers from call to call.
    typename ActionCall<T...>::Boxes ownBoxes{};
    std::copy_n(boxes, sizeof...(T), ownBoxes.begin());
    for (int32_t index = 0; index < m_Snapshot->get_Count(); ++index)
    {
        ListenerCall* const call = NullCheck(m_Snapshot->_items->Data()[index]);
        if (!ActionCall<T...>::IsDirect(call))
            InvokeCall(call, arguments);
        else if constexpr (fits)
            static_cast<ActionCall<T...>*>(call)->InvokeFitting(arguments, ownBoxes);
        else
            static_cast<ActionCall<T...>*>(call)->InvokeDirect(arguments, boxes);
    }
}

// Base of the events components expose. Persistent listeners come from the
// serialized group and are resolved into calls by the first invocation after
// construction or loading.
class ScriptEventBase : public System::Object, public ISerializationCallbackReceiver
{
    DEROZ_MANAGED_CLASS()

public:
    System::String* ToString() override;

    // The method named on the target that takes the event's own arguments.
    virtual const ManagedMethod* FindEventMethod(System::String* name, System::Object* target) = 0;
    // A call of the event's own kind for the target and method.
    virtual ListenerCall* MakeCall(System::Object* target, const ManagedMethod* method) = 0;

    void AddCall(ListenerCall* call);
    void RemoveListener(System::Object* target, const ManagedMethod* method);
    // Runtime calls only; persistent ones stay.
    void RemoveAllListeners();
    void Invoke(ObjectArray* arguments);

    // An instance method, public or not, declared on the target's class or a
    // base below the root, whose parameters take the argument classes and
    // agree with them on being primitive. Null when none.
    static const ManagedMethod* FindValidMethod(System::Object* target, System::String* name,
                                                ManagedClass* const* argumentClasses, int32_t argumentCount);
    // The method a stored listener names; non-public methods are refused
    // (reported once per listener), as the data builder stores public ones only.
    const ManagedMethod* FindMethod(PersistentListener* listener);
    const ManagedMethod* FindMethod(System::String* name, System::Object* target, ListenerArgumentMode mode,
                                    ManagedClass* argumentClass);

    void MarkPersistentCallsDirty();
    void RebuildPersistentCalls()
    {
        if (m_ListenersDirty)
            BuildPersistentCalls();
    }

    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;

    ListenerCallList* m_ListenerCalls;
    PersistentListenerGroup* m_PersistentListenerGroup;
    System::String* m_EventTypeName;
    bool m_ListenersDirty;

protected:
    // The base constructor.
    void ConstructBase();

private:
    void BuildPersistentCalls();
    void StoreEventTypeName();
};

// An event with zero to four arguments: ScriptEvent<> is the parameterless
// event. The argument array is made once and reused by every invocation.
template <class... T>
class ScriptEvent : public ScriptEventBase
{
    DEROZ_MANAGED_CLASS()

public:
    using Action = EventAction<T...>;

    // The managed constructor.
    void Construct()
    {
        m_ArgumentArray =
            ObjectArray::From(System::Array::New(System::Object::s_Class, static_cast<uintptr_t>(sizeof...(T))));
        ConstructBase();
    }
    static ScriptEvent* New()
    {
        ScriptEvent* const event = ManagedNew<ScriptEvent>();
        event->Construct();
        return event;
    }

    // The same delegate added twice is called twice.
    void AddListener(Action* action) { AddCall(ActionCall<T...>::New(action)); }
    // Every runtime call of the delegate's target and method; a null
    // delegate raises NullReferenceException.
    void RemoveListener(Action* action)
    {
        NullCheck(action);
        ScriptEventBase::RemoveListener(action->get_Target(), action->GetMethod());
    }

    void Invoke(T... arguments)
    {
        System::Object* boxes[sizeof...(T) + 1] = {};
        if constexpr (sizeof...(T) > 0)
        {
            System::Object** const slots = m_ArgumentArray->Data();
            int32_t index = 0;
            ((slots[index] = Box(slots[index], arguments), boxes[index] = std::is_pointer_v<T> ? nullptr : slots[index],
              ++index),
             ...);
        }
        RebuildPersistentCalls();
        m_ListenerCalls->InvokeWith<T...>(m_ArgumentArray, boxes);
    }

    const ManagedMethod* FindEventMethod(System::String* name, System::Object* target) override
    {
        ManagedClass* const classes[] = {ManagedClassOf<T>()..., nullptr};
        return FindValidMethod(target, name, classes, static_cast<int32_t>(sizeof...(T)));
    }

    ListenerCall* MakeCall(System::Object* target, const ManagedMethod* method) override
    {
        return ActionCall<T...>::New(target, method);
    }

    ObjectArray* m_ArgumentArray;

private:
    // The previous box of the slot is refilled in place: the boxes never
    // leave the event (every call unboxes its arguments), so an invocation
    // allocates only the first time a slot holds a value.
    template <class U>
    static System::Object* Box(System::Object* previous, U& value)
    {
        if constexpr (std::is_pointer_v<U>)
        {
            (void)previous;
            return value;
        }
        else
        {
            ManagedClass* const klass = ManagedClassOf<U>();
            if (previous != nullptr && previous->GetManagedClass() == klass)
            {
                *static_cast<U*>(ManagedValueUnbox(previous)) = value;
                return previous;
            }
            System::Object* const box = ManagedValueBox(klass, &value);
            if (box == nullptr)
                ThrowOutOfMemoryException();
            return box;
        }
    }
};
} // namespace DerozEngine::Events
