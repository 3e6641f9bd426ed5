#include "Game/NodeGraph/Port.h"

#include <string>

#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/PortTypeRegistry.h"
#include "Managed/Engine/DerozException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"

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
} // namespace

void InputPort::ResolveTypeInfo()
{
    typeInfo = ResolvePortType(typeInfo, typeId);
}

PortType* InputPort::GetTypeInfo()
{
    ResolveTypeInfo();
    return typeInfo;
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

void OutputPort::Construct()
{
    Port::Construct();
    connections = ManagedNew<System::Collections::Generic::List<InputPort*>>();
    connections->Construct();
}
} // namespace DerozGame
