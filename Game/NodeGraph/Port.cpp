#include "Game/NodeGraph/Port.h"

#include <string>

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/GraphEvents.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/PortType.h"
#include "Game/NodeGraph/PortTypeRegistry.h"
#include "Managed/Engine/DerozException.h"
#include "Managed/Engine/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/SystemAction.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace DerozGame
{
namespace
{
// Input and output ports resolve alike.
PortType* ResolvePortType(PortType* current, System::String* typeId)
{
    if (current != nullptr && current->IsValid())
        return current;
    PortType* resolved = PortTypeRegistry::GetPortType(typeId);
    if (resolved->IsValid())
        return resolved;
    PortTypeRegistry::FetchPortTypes();
    resolved = PortTypeRegistry::GetPortType(typeId);
    if (resolved->IsValid())
        return resolved;
    ManagedRaise(DerozEngine::DerozException::New(
        ManagedText("Port type '" + Utf8Text(typeId) + "' has no valid record: its type or knob images are missing")));
}

void DestroyPortNow(DerozEngine::Object* object)
{
    DerozEngine::Object::DestroyImmediate(object, true);
}

std::string TypeName(System::Type* type)
{
    return type != nullptr ? Utf8Text(type->get_FullName()) : std::string("(none)");
}

template <class T>
T* CreatePort(Node* node, System::String* name, System::String* typeId, const PortSide side, const float position)
{
    T* const port = DerozEngine::ScriptableObject::CreateInstance<T>();
    port->typeId = typeId;
    port->Init(node, side, name, position);
    return port;
}
} // namespace

// --- Port

void Port::Delete()
{
    if (node != nullptr && node->ports != nullptr)
        node->ports->Remove(this);
    DestroyPortNow(this);
}

System::ArrayOf<DerozEngine::ScriptableObject*>* Port::GetScriptableObjects()
{
    return System::ArrayOf<DerozEngine::ScriptableObject*>::From(
        System::Array::New(DerozEngine::ScriptableObject::s_Class, 0));
}

void Port::Init(Node* owner, const PortSide portSide, System::String* name, const float position)
{
    node = owner;
    side = portSide;
    sidePosition = position;
    set_name(name);
    owner->ports->Add(this);
    CheckTexture();
}

void Port::CheckTexture()
{
    ReloadTexture();
    if (texture == nullptr)
    {
        ManagedRaise(DerozEngine::DerozException::New(
            ManagedText("Port " + QuotedName(this) + " has no knob image for its type")));
    }
}

// --- InputPort

InputPort* InputPort::Create(Node* node, System::String* name, System::String* typeId)
{
    return Create(node, name, typeId, PortSide::Left, kDefaultSidePosition);
}

InputPort* InputPort::Create(Node* node, System::String* name, System::String* typeId, const PortSide side)
{
    return Create(node, name, typeId, side, kDefaultSidePosition);
}

InputPort* InputPort::Create(Node* node, System::String* name, System::String* typeId, const PortSide side,
                             const float position)
{
    InputPort* const input = CreatePort<InputPort>(node, name, typeId, side, position);
    node->inputs->Add(input);
    return input;
}

void InputPort::Delete()
{
    RemoveConnection();
    if (node != nullptr && node->inputs != nullptr)
        node->inputs->Remove(this);
    Port::Delete();
}

void InputPort::ReloadTexture()
{
    texture = GetTypeInfo()->inputKnobTexture;
}

void InputPort::CopyScriptableObjects(ScriptableObjectMap* map)
{
    DerozEngine::ScriptableObject* const image = map->Invoke(connection);
    connection = image != nullptr && ManagedClassIsSubclassOf(image->GetManagedClass(), OutputPort::s_Class, false)
                     ? static_cast<OutputPort*>(image)
                     : nullptr;
}

void InputPort::ResolveTypeInfo()
{
    typeInfo = ResolvePortType(typeInfo, typeId);
}

PortType* InputPort::GetTypeInfo()
{
    ResolveTypeInfo();
    return typeInfo;
}

bool InputPort::CanApplyConnection(OutputPort* output)
{
    if (output == nullptr || output->node == node || output == connection)
        return false;
    System::Type* const inputType = GetTypeInfo()->type;
    System::Type* const outputType = output->GetTypeInfo()->type;
    if (inputType == nullptr || !inputType->IsAssignableFrom(outputType))
        return false;
    if (output->node != nullptr && output->node->IsChildOf(node) && !output->node->AllowsLoopRecursion(node))
    {
        LogNodeGraphWarning("Cannot connect " + QuotedName(output) + " to " + QuotedName(this) +
                            ": the connection would close a loop and no node on it allows recursion");
        return false;
    }
    return true;
}

bool InputPort::TryApplyConnection(OutputPort* output)
{
    if (!CanApplyConnection(output))
        return false;
    ApplyConnection(output);
    return true;
}

void InputPort::ApplyConnection(OutputPort* output)
{
    if (output == nullptr)
        return;
    if (connection != nullptr)
    {
        GraphEvents::RaiseRemoveConnection(this);
        connection->connections->Remove(this);
    }
    connection = output;
    output->connections->Add(this);
    CanvasEditorCore::RecalculateFrom(output->node != nullptr && !output->node->calculated ? output->node : node);
    if (output->node != nullptr)
        output->node->OnAddOutputConnection(output);
    if (node != nullptr)
        node->OnAddInputConnection(this);
    GraphEvents::RaiseAddConnection(this);
}

void InputPort::RemoveConnection()
{
    if (connection == nullptr)
        return;
    GraphEvents::RaiseRemoveConnection(this);
    connection->connections->Remove(this);
    connection = nullptr;
    CanvasEditorCore::RecalculateFrom(node);
}

Node* InputPort::GetConnectedNode()
{
    return connection != nullptr ? connection->node : nullptr;
}

System::Object* InputPort::GetValue()
{
    return connection != nullptr ? connection->GetValue() : nullptr;
}

System::Object* InputPort::GetValue(System::Type* type)
{
    return connection != nullptr ? connection->GetValue(type) : nullptr;
}

void InputPort::SetValue(System::Object* value)
{
    if (connection != nullptr)
        connection->SetValue(value);
}

bool InputPort::IsValueNull()
{
    return connection == nullptr || connection->IsValueNull();
}

// --- OutputPort

void OutputPort::Construct()
{
    Port::Construct();
    connections = NewEmptyList<InputPort*>();
}

OutputPort* OutputPort::Create(Node* node, System::String* name, System::String* typeId)
{
    return Create(node, name, typeId, PortSide::Right, kDefaultSidePosition);
}

OutputPort* OutputPort::Create(Node* node, System::String* name, System::String* typeId, const PortSide side)
{
    return Create(node, name, typeId, side, kDefaultSidePosition);
}

OutputPort* OutputPort::Create(Node* node, System::String* name, System::String* typeId, const PortSide side,
                               const float position)
{
    OutputPort* const output = CreatePort<OutputPort>(node, name, typeId, side, position);
    node->outputs->Add(output);
    return output;
}

void OutputPort::Delete()
{
    while (connections->get_Count() > 0)
        connections->get_Item(0)->RemoveConnection();
    if (node != nullptr && node->outputs != nullptr)
        node->outputs->Remove(this);
    Port::Delete();
}

void OutputPort::ReloadTexture()
{
    texture = GetTypeInfo()->outputKnobTexture;
}

void OutputPort::CopyScriptableObjects(ScriptableObjectMap* map)
{
    for (int32_t index = 0; index < connections->get_Count(); ++index)
    {
        DerozEngine::ScriptableObject* const image = map->Invoke(connections->get_Item(index));
        connections->set_Item(
            index, image != nullptr && ManagedClassIsSubclassOf(image->GetManagedClass(), InputPort::s_Class, false)
                       ? static_cast<InputPort*>(image)
                       : nullptr);
    }
}

void OutputPort::ResolveTypeInfo()
{
    typeInfo = ResolvePortType(typeInfo, typeId);
}

PortType* OutputPort::GetTypeInfo()
{
    ResolveTypeInfo();
    return typeInfo;
}

System::Object* OutputPort::GetValue(System::Type* type)
{
    if (type == nullptr)
    {
        ManagedRaise(DerozEngine::DerozException::New(
            ManagedText("A typed read of output " + QuotedName(this) + " needs a type")));
    }
    System::Type* const portType = GetTypeInfo()->type;
    if (type->IsAssignableFrom(portType))
        return value;
    LogNodeGraphError("Cannot read a " + TypeName(type) + " from an output of type " + TypeName(portType));
    return nullptr;
}

void OutputPort::SetValue(System::Object* newValue)
{
    if (newValue == nullptr)
    {
        value = nullptr;
        return;
    }
    System::Type* const portType = GetTypeInfo()->type;
    System::Type* const valueType = ManagedClassGetSystemType(newValue->GetManagedClass());
    if (portType != nullptr && portType->IsAssignableFrom(valueType))
        value = newValue;
    else
        LogNodeGraphError("Cannot store a " + TypeName(valueType) + " in an output of type " + TypeName(portType));
}

System::Object* OutputPort::CreateDefaultValue(System::Type* type)
{
    if (type == nullptr || type->GetConstructor(System::Type::EmptyTypes()) == nullptr)
        return nullptr;
    return System::Activator::CreateInstance(type);
}

bool OutputPort::AcceptsAsRead(ManagedClass* klass)
{
    System::Type* const portType = GetTypeInfo()->type;
    System::Type* const requested = ManagedClassGetSystemType(klass);
    if (requested->IsAssignableFrom(portType))
        return true;
    LogNodeGraphError("Cannot read a " + TypeName(requested) + " from an output of type " + TypeName(portType));
    return false;
}

bool OutputPort::AcceptsAsWrite(ManagedClass* klass)
{
    System::Type* const portType = GetTypeInfo()->type;
    System::Type* const given = ManagedClassGetSystemType(klass);
    if (portType != nullptr && portType->IsAssignableFrom(given))
        return true;
    LogNodeGraphError("Cannot store a " + TypeName(given) + " in an output of type " + TypeName(portType));
    return false;
}

Node* OutputPort::GetFirstConnectedNode()
{
    return connections->get_Count() > 0 ? connections->get_Item(0)->node : nullptr;
}

System::Object* PortDetail::DefaultObjectOf(ManagedClass* klass)
{
    return OutputPort::CreateDefaultValue(ManagedClassGetSystemType(klass));
}
} // namespace DerozGame
