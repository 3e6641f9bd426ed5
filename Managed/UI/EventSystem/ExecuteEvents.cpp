/*
 * Finds the components that should receive a UI event and supplies the callbacks that deliver it.
 * GetEventList filters the components of one object, GetHandlerList wraps it with a pooled list,
 * and ReleaseHandlerList gives that list back and reports whether it held anything. The templates
 * in the header build on these, and on the pooled parent chain, to call handlers on one object or
 * up the hierarchy. Lists, the handler pool and the ready-made callbacks are shared static state
 * created on first use without locks, which is why the pool asserts the main thread.
 */
#include "Managed/UI/EventSystem/ExecuteEvents.h"

#include <string>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Objects/Behaviour.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/ListPool.h"
#include "Managed/UI/UIThreadCheck.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace DerozEngine::EventSystems
{
// Both stay null until HandlerListPool runs for the first time and are then kept for later calls.
UI::ObjectPool<ExecuteEvents::HandlerList>* ExecuteEvents::s_HandlerListPool = nullptr;
System::Action<ExecuteEvents::HandlerList*>* ExecuteEvents::s_HandlerListPoolRelease = nullptr;

namespace
{
// One cached callback per event kind, null until its getter is first called.
#define DEROZ_UI_EVENT_FUNCTION_SLOT(Handler, Operation, Data, Name) EventFunction<Handler>* s_##Name = nullptr;
DEROZ_UI_EVENT_KINDS(DEROZ_UI_EVENT_FUNCTION_SLOT)
#undef DEROZ_UI_EVENT_FUNCTION_SLOT

// The registered "Execute" overload whose first parameter is the interface.
const ManagedMethod* FindExecuteMethod(const ManagedClass* handlerType)
{
    for (const ManagedMethod* const method : ExecuteEvents::s_Class->methods)
    {
        // The name alone does not decide, since there is one Execute overload per handler
        // interface. Two parameters rule out the three-parameter template form, and the class of
        // the first parameter picks the event kind.
        if (method->name == "Execute" && method->parameters.size() == 2 &&
            method->parameters[0]->GetClass() == handlerType)
            return method;
    }
    // A missing registration raises here instead of handing a null method to the delegate.
    ThrowMissingMethodException("DerozEngine.EventSystems.ExecuteEvents::Execute");
}

std::string ClassName(const ManagedClass* klass)
{
    // Accepting null lets the error messages be built without checks, for instance when the
    // received object has no class to name.
    return klass != nullptr ? klass->fullName : std::string("null");
}
} // namespace

// Generates two functions per event kind: the Execute overload that converts the event data and
// calls the handler's operation, and the getter that caches a delegate for it. The typed local
// pointer in the getter selects the right overload of Execute. The delegate carries both the C++
// function, for direct calls, and the registered method, for calls through the runtime.
#define DEROZ_UI_EVENT_DEFINITIONS(Handler, Operation, Data, Name)                                                     \
    void ExecuteEvents::Execute(Handler* handler, BaseEventData* eventData)                                            \
    {                                                                                                                  \
        handler->Operation(EventDataAs<Data>(eventData));                                                              \
    }                                                                                                                  \
    EventFunction<Handler>* ExecuteEvents::get_##Name()                                                                \
    {                                                                                                                  \
        if (s_##Name == nullptr)                                                                                       \
        {                                                                                                              \
            void (*const function)(Handler*, BaseEventData*) = &ExecuteEvents::Execute;                                \
            s_##Name = EventFunction<Handler>::FromFunction(function, FindExecuteMethod(Handler::s_Class));            \
        }                                                                                                              \
        return s_##Name;                                                                                               \
    }
DEROZ_UI_EVENT_KINDS(DEROZ_UI_EVENT_DEFINITIONS)
#undef DEROZ_UI_EVENT_DEFINITIONS

void ExecuteEvents::ClearHandlerList(HandlerList* list)
{
    NullCheck(list)->Clear();
}

UI::ObjectPool<ExecuteEvents::HandlerList>* ExecuteEvents::HandlerListPool()
{
    // The check for null and the creation below are not synchronized, so a single thread must do
    // both.
    DEROZ_UI_ASSERT_MAIN_THREAD();
    if (s_HandlerListPool == nullptr)
    {
        // The release action has to exist before the pool that receives it. ClearHandlerList is
        // looked up by name, so the string must match its registered name.
        s_HandlerListPoolRelease = static_cast<System::Action<HandlerList*>*>(System::Delegate::Create(
            System::Action<HandlerList*>::s_Class, nullptr, NullCheck(UIFindMethod(s_Class, "ClearHandlerList"))));
        s_HandlerListPool = UI::ObjectPool<HandlerList>::New(nullptr, s_HandlerListPoolRelease);
    }
    return s_HandlerListPool;
}

// Decides for one component: it must implement the handler type and, if it can be disabled, be
// active and enabled.
bool ExecuteEvents::ShouldSendToComponent(Component* component, ManagedClass* handlerType)
{
    if (!ManagedClassIsSubclassOf(NullCheck(component)->GetManagedClass(), handlerType, true))
        return false;
    Behaviour* const behaviour = ManagedCrossCast<Behaviour*>(component);
    // A null cast means the component is not a Behaviour and has no enabled state to ask for, so
    // implementing the interface is enough.
    return behaviour == nullptr || behaviour->get_isActiveAndEnabled();
}

void ExecuteEvents::GetEventList(GameObject* go, ManagedClass* handlerType, HandlerList* results)
{
    // Checked before the object, so a null list raises even when there would be nothing to add.
    if (results == nullptr)
        ThrowArgumentNullException("results");
    // The order matters: the active state is only asked for once the object is known to exist.
    if (DerozEngine::Object::op_Equality(go, nullptr) || !go->get_activeInHierarchy())
        return;

    // A scratch list borrowed for this call only. Matches go to results in component order, which
    // becomes the order in which handlers are called.
    UI::ListPool<Component*>::ListType* const components = UI::ListPool<Component*>::Get();
    go->GetComponents<Component>(components);
    for (int32_t index = 0; index < components->get_Count(); ++index)
    {
        Component* const component = components->get_Item(index);
        if (ShouldSendToComponent(component, handlerType))
            results->Add(ManagedCrossCast<IEventSystemHandler*>(component));
    }
    UI::ListPool<Component*>::Release(components);
}

// The caller owns the returned list and must pass it to ReleaseHandlerList once. Handlers may
// raise further events while the list is in use, which is why it comes from a pool and is not one
// shared list.
ExecuteEvents::HandlerList* ExecuteEvents::GetHandlerList(GameObject* target, ManagedClass* handlerType)
{
    HandlerList* const handlers = HandlerListPool()->Get();
    try
    {
        GetEventList(target, handlerType, handlers);
    }
    catch (...)
    {
        // The caller never receives the list on this path, so it is given back here before the
        // same exception travels on.
        HandlerListPool()->Release(handlers);
        throw;
    }
    return handlers;
}

bool ExecuteEvents::ReleaseHandlerList(HandlerList* handlers)
{
    // Read before the release, because releasing clears the list. With two handlers the count is
    // 2, the list is emptied, and the result is still true.
    const int32_t count = handlers->get_Count();
    HandlerListPool()->Release(handlers);
    return count > 0;
}

// Runs the same search as a delivery but calls no handler, so the answer follows the same active
// and enabled rules.
bool ExecuteEvents::CanHandleEvent(GameObject* go, ManagedClass* handlerType)
{
    return ReleaseHandlerList(GetHandlerList(go, handlerType));
}

GameObject* ExecuteEvents::GetEventHandler(GameObject* root, ManagedClass* handlerType)
{
    if (DerozEngine::Object::op_Equality(root, nullptr))
        return nullptr;
    // The root itself is tried first, then each parent. If a label has no handler but the button
    // above it does, the button is returned.
    for (Transform* transform = root->get_transform(); DerozEngine::Object::op_Inequality(transform, nullptr);
         transform = transform->get_parent())
    {
        GameObject* const candidate = transform->get_gameObject();
        if (CanHandleEvent(candidate, handlerType))
            return candidate;
    }
    return nullptr;
}

void ExecuteEvents::GetEventChain(GameObject* root, TransformList* eventChain)
{
    // Cleared before the root is checked, so a reused list never keeps an earlier chain, even for
    // a missing root.
    NullCheck(eventChain)->Clear();
    if (DerozEngine::Object::op_Equality(root, nullptr))
        return;
    for (Transform* transform = root->get_transform(); DerozEngine::Object::op_Inequality(transform, nullptr);
         transform = transform->get_parent())
        eventChain->Add(transform);
}

// Records the whole chain before any handler runs, so ExecuteHierarchy keeps its path even if a
// handler changes parents. The caller must return the list through ReleaseEventChain.
ExecuteEvents::TransformList* ExecuteEvents::GetPooledEventChain(GameObject* root)
{
    TransformList* const chain = UI::ListPool<Transform*>::Get();
    try
    {
        GetEventChain(root, chain);
    }
    catch (...)
    {
        UI::ListPool<Transform*>::Release(chain);
        throw;
    }
    return chain;
}

void ExecuteEvents::ReleaseEventChain(TransformList* chain)
{
    UI::ListPool<Transform*>::Release(chain);
}

// Lets the template in the header reach the game object while Transform is only declared there.
GameObject* ExecuteEvents::GameObjectOf(Transform* transform)
{
    return NullCheck(transform)->get_gameObject();
}

void ExecuteEvents::LogConversionFailure(IEventSystemHandler* entry, ManagedClass* handlerType)
{
    // The entry may be null; the message then reads "null received" and no class is looked up.
    System::Object* const object = ManagedObjectFromInterface(entry);
    const ManagedClass* const received = object != nullptr ? object->GetManagedClass() : nullptr;
    const std::string message = "Type " + ClassName(handlerType) + " expected " + ClassName(received) + " received.";
    System::Exception* const exception =
        ManagedExceptionFromName(ManagedGetCoreLibrary(), "System", "Exception", message.c_str());
    // Without an exception object there is nothing to log, and the caller goes on to the next
    // handler either way.
    if (exception == nullptr)
        return;
    // The cast error is attached as the inner exception, and the whole is logged, not thrown, so
    // one bad entry does not stop the delivery.
    exception->SetInnerException(ManagedExceptionFromName(ManagedGetCoreLibrary(), "System", "InvalidCastException",
                                                          "Specified cast is not valid."));
    Debug::LogException(exception);
}

void ExecuteEvents::LogHandlerException(const AotExceptionWrapper& error)
{
    Debug::LogException(error.GetException());
}

// Reads the class of data without a check, relying on ValidateEventData having passed it through
// NullCheck. A plain BaseEventData sent to a pointer handler ends up here.
void ExecuteEvents::ThrowWrongEventData(BaseEventData* data, ManagedClass* expected)
{
    const std::string message =
        "Invalid type: " + ClassName(data->GetManagedClass()) + " passed to event expecting " + ClassName(expected);
    ThrowArgumentException(message.c_str());
}
} // namespace DerozEngine::EventSystems
