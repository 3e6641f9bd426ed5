#pragma once

#include <cstdint>

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class... T>
class Action;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozGame
{
class GraphCanvas;
class InputPort;
class Node;
class Port;

// A scene component told about every graph change; override what matters.
class GraphEventReceiver : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    virtual void OnEditorStartUp() {}
    virtual void OnLoadCanvas(GraphCanvas* canvas) { (void)canvas; }
    virtual void OnSpareNotification1(System::Object* argument) { (void)argument; }
    virtual void OnSpareNotification2(System::Object* argument) { (void)argument; }
    virtual void OnSpareNotification3(System::Object* argument) { (void)argument; }
    virtual void OnAddNode(Node* node) { (void)node; }
    virtual void OnDeleteNode(Node* node) { (void)node; }
    virtual void OnMoveNode(Node* node) { (void)node; }
    virtual void OnAddConnectionPort(Port* port) { (void)port; }
    virtual void OnAddConnection(InputPort* input) { (void)input; }
    virtual void OnRemoveConnection(InputPort* input) { (void)input; }
    // No notification calls it.
    virtual void OnUnusedNotification() {}
};

// The graph notifications: each runs its static callback first, then the
// receivers found by the last set-up in list order. Exceptions of a callback
// or receiver pass to the operation that changed the graph.
class GraphEvents final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Every active receiver of the scene, in the engine's order.
    static void SetupReceivers();

    static void RaiseEditorStartUp();
    static void RaiseLoadCanvas(GraphCanvas* canvas);
    static void RaiseSpareNotification1(System::Object* argument);
    static void RaiseSpareNotification2(System::Object* argument);
    static void RaiseSpareNotification3(System::Object* argument);
    static void RaiseAddNode(Node* node);
    // The receivers first, then the node's own Node::OnDelete.
    static void RaiseDeleteNode(Node* node);
    static void RaiseMoveNode(Node* node);
    static void RaiseAddConnectionPort(Port* port);
    static void RaiseAddConnection(InputPort* input);
    static void RaiseRemoveConnection(InputPort* input);

    // Static fields in declaration order.
    static inline int32_t s_ReceiverCount = 0;
    static inline System::Collections::Generic::List<GraphEventReceiver*>* s_Receivers = nullptr;
    static inline System::Action<>* OnEditorStartUp = nullptr;
    static inline System::Action<GraphCanvas*>* OnLoadCanvas = nullptr;
    static inline System::Action<System::Object*>* OnSpareNotification1 = nullptr;
    static inline System::Action<System::Object*>* OnSpareNotification2 = nullptr;
    static inline System::Action<System::Object*>* OnSpareNotification3 = nullptr;
    static inline System::Action<Node*>* OnAddNode = nullptr;
    static inline System::Action<Node*>* OnDeleteNode = nullptr;
    static inline System::Action<Node*>* OnMoveNode = nullptr;
    static inline System::Action<Port*>* OnAddConnectionPort = nullptr;
    static inline System::Action<InputPort*>* OnAddConnection = nullptr;
    static inline System::Action<InputPort*>* OnRemoveConnection = nullptr;
};
} // namespace DerozGame
