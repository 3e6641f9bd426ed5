#pragma once

#include <cstdint>
#include <type_traits>

#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Platform/ManagedRuntime/ManagedCrossCast.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/SystemAction.h"

struct ManagedMethod;

namespace DerozEngine
{
class Component;
class GameObject;
class Transform;
} // namespace DerozEngine

namespace DerozEngine::UI
{
template <class T>
class ObjectPool;
}

namespace DerozEngine::EventSystems
{
// The callback that delivers one event kind to a handler of interface T. A
// ready-made one made by FromFunction calls its C++ function directly;
// combined ones call through the runtime.
template <class T>
class EventFunction final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    using Function = void (*)(T*, BaseEventData*);

    static EventFunction* FromFunction(Function function, const ManagedMethod* method)
    {
        EventFunction* const eventFunction = static_cast<EventFunction*>(Create(s_Class, nullptr, method));
        eventFunction->m_Function = function;
        return eventFunction;
    }

    void Invoke(T* handler, BaseEventData* eventData)
    {
        if (m_Function != nullptr)
        {
            m_Function(handler, eventData);
            return;
        }
        void* slots[] = {System::DelegateArgumentSlot(handler), eventData};
        DynamicInvoke(slots);
    }

private:
    Function m_Function;
};

// Delivers UI events by interface: finds the components of a game object
// that implement a handler interface and calls each, walks up the parents to
// the object that handles an event, and offers one ready-made callback per
// event kind. Main thread only; nothing here allocates per event.
class ExecuteEvents final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    using HandlerList = System::Collections::Generic::List<IEventSystemHandler*>;
    using TransformList = System::Collections::Generic::List<Transform*>;

    // Every handler of T on the target, in component order, even when one
    // raises (logged); true when the target had at least one.
    template <class T>
    static bool Execute(GameObject* target, BaseEventData* eventData, EventFunction<T>* functor)
    {
        HandlerList* const handlers = GetHandlerList(target, T::s_Class);
        // The count is read again at every step: a handler may change the list.
        for (int32_t index = 0; index < handlers->get_Count(); ++index)
        {
            IEventSystemHandler* const entry = handlers->get_Item(index);
            T* const handler = ManagedCrossCast<T*>(entry);
            if (handler == nullptr)
            {
                LogConversionFailure(entry, T::s_Class);
                continue;
            }
            try
            {
                functor->Invoke(handler, eventData);
            }
            catch (const AotExceptionWrapper& error)
            {
                LogHandlerException(error);
            }
        }
        return ReleaseHandlerList(handlers);
    }

    // The first object from the root upward with a handler of T receives the
    // event; null when none has one. Each walk takes its own pooled chain, so
    // a handler may start another walk.
    template <class T>
    static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData* eventData, EventFunction<T>* callbackFunction)
    {
        TransformList* const chain = GetPooledEventChain(root);
        GameObject* handled = nullptr;
        try
        {
            for (int32_t index = 0; index < chain->get_Count() && handled == nullptr; ++index)
            {
                GameObject* const candidate = GameObjectOf(chain->get_Item(index));
                if (Execute<T>(candidate, eventData, callbackFunction))
                    handled = candidate;
            }
        }
        catch (...)
        {
            ReleaseEventChain(chain);
            throw;
        }
        ReleaseEventChain(chain);
        return handled;
    }

    template <class T>
    static bool CanHandleEvent(GameObject* go)
    {
        return CanHandleEvent(go, T::s_Class);
    }

    // The nearest object from the root upward with a handler of T, or null.
    template <class T>
    static GameObject* GetEventHandler(GameObject* root)
    {
        return GetEventHandler(root, T::s_Class);
    }

    // The root's transform, then its parents up to the scene root; empty for
    // a missing root.
    static void GetEventChain(GameObject* root, TransformList* eventChain);

    // The event data as T; data of another kind raises ArgumentException.
    template <class T>
    static T* ValidateEventData(BaseEventData* data)
    {
        static_assert(std::is_base_of_v<System::Object, T>, "event data classes");
        T* const validated = ManagedCrossCast<T*>(NullCheck(data));
        if (validated == nullptr)
            ThrowWrongEventData(data, T::s_Class);
        return validated;
    }

    // The ready-made event functions.
#define DEROZ_UI_EVENT_FUNCTION_GETTER(Handler, Operation, Data, Name) static EventFunction<Handler>* get_##Name();
    DEROZ_UI_EVENT_KINDS(DEROZ_UI_EVENT_FUNCTION_GETTER)
#undef DEROZ_UI_EVENT_FUNCTION_GETTER

    // Their bodies: validate the event data, call the handler's operation.
#define DEROZ_UI_EVENT_EXECUTE(Handler, Operation, Data, Name)                                                         \
    static void Execute(Handler* handler, BaseEventData* eventData);
    DEROZ_UI_EVENT_KINDS(DEROZ_UI_EVENT_EXECUTE)
#undef DEROZ_UI_EVENT_EXECUTE

    // A component that implements the handler type; a behaviour only while
    // it is active and enabled.
    static bool ShouldSendToComponent(Component* component, ManagedClass* handlerType);
    static bool CanHandleEvent(GameObject* go, ManagedClass* handlerType);
    static GameObject* GetEventHandler(GameObject* root, ManagedClass* handlerType);
    // Clears the list and appends the handlers of the type on the object:
    // nothing for a missing or inactive object; behaviours only while
    // active and enabled. A null list raises ArgumentNullException.
    static void GetEventList(GameObject* go, ManagedClass* handlerType, HandlerList* results);
    // The release action of the handler-list pool.
    static void ClearHandlerList(HandlerList* list);

    static UI::ObjectPool<HandlerList>* s_HandlerListPool;
    static System::Action<HandlerList*>* s_HandlerListPoolRelease;

private:
    // Base event data passes unchecked; the other kinds are validated.
    template <class D>
    static D* EventDataAs(BaseEventData* data)
    {
        if constexpr (std::is_same_v<D, BaseEventData>)
            return data;
        else
            return ValidateEventData<D>(data);
    }
    static HandlerList* GetHandlerList(GameObject* target, ManagedClass* handlerType);
    // Gives the list back; true when it was not empty.
    static bool ReleaseHandlerList(HandlerList* handlers);
    static TransformList* GetPooledEventChain(GameObject* root);
    static void ReleaseEventChain(TransformList* chain);
    static GameObject* GameObjectOf(Transform* transform);
    static void LogConversionFailure(IEventSystemHandler* entry, ManagedClass* handlerType);
    static void LogHandlerException(const AotExceptionWrapper& error);
    [[noreturn]] static void ThrowWrongEventData(BaseEventData* data, ManagedClass* expected);
    static UI::ObjectPool<HandlerList>* HandlerListPool();
};
} // namespace DerozEngine::EventSystems
