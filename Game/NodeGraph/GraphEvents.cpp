/*
 * Fans each graph change out to two audiences: one static callback, then the scene's receivers.
 * SetupReceivers fills the shared list and its count, and the Raise methods walk them through
 * NotifyReceivers, which also prunes destroyed receivers. Until the first set-up the list is null
 * and only the callbacks run. Everything happens synchronously inside the Raise call, so the
 * operation that changed the graph continues only after the listeners have returned.
 */
#include "Game/NodeGraph/GraphEvents.h"

#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/Port.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace DerozGame
{
using System::Collections::Generic::List;

namespace
{
// Calls the receivers by index; a destroyed one leaves the list and the same
// index is visited again.
template <class... A, class... P>
void NotifyReceivers(void (GraphEventReceiver::*notification)(P...), A... arguments)
{
    // The signature and the arguments use separate parameter packs, so each is deduced on its own
    // and the arguments convert at the call.
    List<GraphEventReceiver*>* const receivers = GraphEvents::s_Receivers;
    for (int32_t index = 0; receivers != nullptr && index < GraphEvents::s_ReceiverCount;)
    {
        GraphEventReceiver* const receiver = receivers->get_Item(index);
        // The test comes before the call because a receiver can be destroyed after the set-up that
        // listed it.
        if (!DerozEngine::Object::op_Implicit(receiver))
        {
            receivers->RemoveAt(index);
            // The count is kept apart from the list and bounds the loop, so it must shrink with
            // each removal. With 3 receivers and the second destroyed, index 1 is removed, the
            // count becomes 2 and the former third is called at index 1.
            --GraphEvents::s_ReceiverCount;
            continue;
        }
        (receiver->*notification)(arguments...);
        ++index;
    }
}

// An unset callback simply means that nobody listens; the receivers are still notified afterwards.
template <class... A>
void InvokeCallback(System::Action<A...>* callback, A... arguments)
{
    if (callback != nullptr)
        callback->Invoke(arguments...);
}
} // namespace

// Replaces the list instead of extending it, so a repeated call lists no receiver twice. Receivers
// that join the scene later hear nothing until the next call.
void GraphEvents::SetupReceivers()
{
    System::ArrayOf<GraphEventReceiver*>* const found = DerozEngine::Object::FindObjectsOfType<GraphEventReceiver>();
    s_Receivers = NewEmptyList<GraphEventReceiver*>();
    // A null search result is treated like an empty one and leaves an empty list.
    for (int32_t index = 0; found != nullptr && index < found->Length(); ++index)
        s_Receivers->Add((*found)[index]);
    // Must follow the filling loop, since NotifyReceivers trusts this count and not the list's
    // own.
    s_ReceiverCount = s_Receivers->get_Count();
}

// Carries no argument, so both parameter packs of NotifyReceivers are empty.
void GraphEvents::RaiseEditorStartUp()
{
    InvokeCallback(OnEditorStartUp);
    NotifyReceivers(&GraphEventReceiver::OnEditorStartUp);
}

void GraphEvents::RaiseLoadCanvas(GraphCanvas* canvas)
{
    InvokeCallback(OnLoadCanvas, canvas);
    NotifyReceivers(&GraphEventReceiver::OnLoadCanvas, canvas);
}

void GraphEvents::RaiseSpareNotification1(System::Object* argument)
{
    InvokeCallback(OnSpareNotification1, argument);
    NotifyReceivers(&GraphEventReceiver::OnSpareNotification1, argument);
}

void GraphEvents::RaiseSpareNotification2(System::Object* argument)
{
    InvokeCallback(OnSpareNotification2, argument);
    NotifyReceivers(&GraphEventReceiver::OnSpareNotification2, argument);
}

void GraphEvents::RaiseSpareNotification3(System::Object* argument)
{
    InvokeCallback(OnSpareNotification3, argument);
    NotifyReceivers(&GraphEventReceiver::OnSpareNotification3, argument);
}

void GraphEvents::RaiseAddNode(Node* node)
{
    InvokeCallback(OnAddNode, node);
    NotifyReceivers(&GraphEventReceiver::OnAddNode, node);
}

// Listeners are told before the node's own OnDelete runs, so they see it as it was until then. An
// exception from a listener leaves this method early, and OnDelete is not called.
void GraphEvents::RaiseDeleteNode(Node* node)
{
    InvokeCallback(OnDeleteNode, node);
    NotifyReceivers(&GraphEventReceiver::OnDeleteNode, node);
    // The check guards only the call below: a null node has already been passed to the callback
    // and the receivers by this point.
    if (node == nullptr)
        ThrowNullReferenceException();
    node->OnDelete();
}

void GraphEvents::RaiseMoveNode(Node* node)
{
    InvokeCallback(OnMoveNode, node);
    NotifyReceivers(&GraphEventReceiver::OnMoveNode, node);
}

void GraphEvents::RaiseAddConnectionPort(Port* port)
{
    InvokeCallback(OnAddConnectionPort, port);
    NotifyReceivers(&GraphEventReceiver::OnAddConnectionPort, port);
}

// The input end is enough to identify a connection, because an input holds one link while an
// output may hold many.
void GraphEvents::RaiseAddConnection(InputPort* input)
{
    InvokeCallback(OnAddConnection, input);
    NotifyReceivers(&GraphEventReceiver::OnAddConnection, input);
}

void GraphEvents::RaiseRemoveConnection(InputPort* input)
{
    InvokeCallback(OnRemoveConnection, input);
    NotifyReceivers(&GraphEventReceiver::OnRemoveConnection, input);
}

// Registered as virtual, matching the C++ declarations that receivers override.
void GraphEventReceiver::RegisterMembers()
{
    ManagedClassBuilder members(GraphEventReceiver::s_Class);
    DEROZ_METHODS_FLAGGED(members, GraphEventReceiver, kPublicVirtual, OnEditorStartUp, OnLoadCanvas,
                          OnSpareNotification1, OnSpareNotification2, OnSpareNotification3, OnAddNode, OnDeleteNode,
                          OnMoveNode, OnAddConnectionPort, OnAddConnection, OnRemoveConnection, OnUnusedNotification);
}

// The registered names are separate strings: s_ReceiverCount appears as receiverCount, so renaming
// a C++ member does not rename the managed one. Taking each type with decltype keeps it in step
// with the field's declaration.
void GraphEvents::RegisterMembers()
{
    using G = GraphEvents;
    ManagedClassBuilder members(G::s_Class);
    members.StaticField("receiverCount", &G::s_ReceiverCount, TypeOf<int32_t>(), kPrivateStaticField);
    members.StaticField("receivers", &G::s_Receivers, TypeOf<decltype(G::s_Receivers)>(), kPrivateStaticField);
    members.StaticField("OnEditorStartUp", &G::OnEditorStartUp, TypeOf<decltype(G::OnEditorStartUp)>(),
                        kPublicStaticField);
    members.StaticField("OnLoadCanvas", &G::OnLoadCanvas, TypeOf<decltype(G::OnLoadCanvas)>(), kPublicStaticField);
    members.StaticField("OnSpareNotification1", &G::OnSpareNotification1, TypeOf<decltype(G::OnSpareNotification1)>(),
                        kPublicStaticField);
    members.StaticField("OnSpareNotification2", &G::OnSpareNotification2, TypeOf<decltype(G::OnSpareNotification2)>(),
                        kPublicStaticField);
    members.StaticField("OnSpareNotification3", &G::OnSpareNotification3, TypeOf<decltype(G::OnSpareNotification3)>(),
                        kPublicStaticField);
    members.StaticField("OnAddNode", &G::OnAddNode, TypeOf<decltype(G::OnAddNode)>(), kPublicStaticField);
    members.StaticField("OnDeleteNode", &G::OnDeleteNode, TypeOf<decltype(G::OnDeleteNode)>(), kPublicStaticField);
    members.StaticField("OnMoveNode", &G::OnMoveNode, TypeOf<decltype(G::OnMoveNode)>(), kPublicStaticField);
    members.StaticField("OnAddConnectionPort", &G::OnAddConnectionPort, TypeOf<decltype(G::OnAddConnectionPort)>(),
                        kPublicStaticField);
    members.StaticField("OnAddConnection", &G::OnAddConnection, TypeOf<decltype(G::OnAddConnection)>(),
                        kPublicStaticField);
    members.StaticField("OnRemoveConnection", &G::OnRemoveConnection, TypeOf<decltype(G::OnRemoveConnection)>(),
                        kPublicStaticField);
    DEROZ_METHODS_FLAGGED(members, G, kPublicStatic, SetupReceivers, RaiseEditorStartUp, RaiseLoadCanvas, RaiseAddNode,
                          RaiseDeleteNode, RaiseMoveNode, RaiseAddConnectionPort, RaiseAddConnection,
                          RaiseRemoveConnection);
}
} // namespace DerozGame
