#include "Game/NodeGraph/Node.h"

#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/Port.h"
#include "Platform/ManagedRuntime/ManagedArray.h"

namespace DerozGame
{
void Node::Construct()
{
    DerozEngine::ScriptableObject::Construct();
    ports = NewEmptyList<Port*>();
    inputs = NewEmptyList<InputPort*>();
    outputs = NewEmptyList<OutputPort*>();
    calculated = true;
}

System::ArrayOf<DerozEngine::ScriptableObject*>* Node::GetScriptableObjects()
{
    return System::ArrayOf<DerozEngine::ScriptableObject*>::From(
        System::Array::New(DerozEngine::ScriptableObject::s_Class, 0));
}

void Node::CheckPortMigration()
{
    if (ports == nullptr)
        ports = NewEmptyList<Port*>();
    if (ports->get_Count() != 0)
        return;
    if (inputs != nullptr)
    {
        for (int32_t index = 0; index < inputs->get_Count(); ++index)
            ports->Add(inputs->get_Item(index));
    }
    if (outputs != nullptr)
    {
        for (int32_t index = 0; index < outputs->get_Count(); ++index)
            ports->Add(outputs->get_Item(index));
    }
}
} // namespace DerozGame
