/*
 * Builds and queries the table of creatable node types. FetchNodeTypes scans the assemblies, has
 * each eligible class create a template node, and stores it as a dictionary key with its menu
 * entry as the value. The lookups walk the keys in index order and compare identifier, exact class
 * or port types. They share the static s_NodeTypes, so FetchNodeTypes has to run first; before
 * that, the single-template lookups raise and GetCompatibleNodes returns an empty list.
 */
#include "Game/NodeGraph/NodeTypeRegistry.h"

#include <string>

#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphAttributes.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphScan.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/Port.h"
#include "Game/NodeGraph/PortType.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemLinq.h"

namespace DerozGame
{
void NodeTypeRegistry::FetchNodeTypes()
{
    Registry* const registry = ManagedNew<Registry>();
    registry->Construct();
    // Stored before the scan, so entries made before an error remain reachable; a lookup made from
    // within a Create call sees the partly filled new table, not the previous one.
    s_NodeTypes = registry;

    System::Type* const nodeType = ManagedClassGetSystemType(Node::s_Class);
    System::Type* const attributeType = ManagedClassGetSystemType(NodeTypeAttribute::s_Class);
    ForEachScannedType(
        true,
        [&](System::Reflection::Assembly*, System::Type* type)
        {
            if (!IsConcreteClass(type) || !type->IsSubclassOf(nodeType))
                return;
            // The false argument leaves out inherited attributes: a subclass of a hidden node
            // class is not hidden by its parent's mark, and needs its own mark for a menu path.
            System::ArrayOf<System::Object*>* const marks = type->GetCustomAttributes(attributeType, false);
            NodeTypeAttribute* const mark =
                marks->Length() > 0 ? static_cast<NodeTypeAttribute*>((*marks)[0]) : nullptr;
            if (mark != nullptr && mark->hide)
                return;

            // This instance only serves to call its class's virtual Create; the node that Create
            // returns becomes the template. ObjectFieldsNode::Create, for example, returns a
            // second, separate object.
            Node* const instance = static_cast<Node*>(DerozEngine::ScriptableObject::CreateInstance(type->get_Name()));
            Node* const nodeTemplate = NullCheck(instance)->Create(DerozEngine::Vector2{0.0f, 0.0f});
            // An unmarked type takes its menu path from the template's name, so the entry can only
            // be built after Create has run.
            const NodeTypeEntry entry = mark != nullptr ? NodeTypeEntry{mark->menuPath, mark->limitToCanvasTypes}
                                                        : NodeTypeEntry{NullCheck(nodeTemplate)->get_name(), nullptr};
            registry->Add(nodeTemplate, entry);
        });
}

// The table is keyed by template objects, so a node on a canvas is not itself a key; its
// identifier leads to the template, and the template to the entry.
NodeTypeEntry NodeTypeRegistry::GetEntry(Node* node)
{
    Node* const nodeTemplate = GetTemplate(NullCheck(node)->GetID());
    return s_NodeTypes->get_Item(nodeTemplate);
}

Node* NodeTypeRegistry::GetTemplate(System::String* typeId)
{
    for (int32_t index = 0; s_NodeTypes != nullptr && index < s_NodeTypes->get_Count(); ++index)
    {
        Node* const nodeTemplate = s_NodeTypes->KeyAt(index);
        if (System::String::AreEqual(nodeTemplate->GetID(), typeId))
            return nodeTemplate;
    }
    // Also reached when the table has not been built, since the loop condition tests for null
    // first.
    ThrowNoMatchingElement();
}

System::Collections::Generic::List<Node*>* NodeTypeRegistry::GetCompatibleNodes(OutputPort* output)
{
    if (output == nullptr)
        ThrowArgumentNullException("output");
    System::Collections::Generic::List<Node*>* const compatible = NewEmptyList<Node*>();
    for (int32_t index = 0; s_NodeTypes != nullptr && index < s_NodeTypes->get_Count(); ++index)
    {
        Node* const nodeTemplate = s_NodeTypes->KeyAt(index);
        for (int32_t input = 0; input < nodeTemplate->inputs->get_Count(); ++input)
        {
            InputPort* const port = nodeTemplate->inputs->get_Item(input);
            // The engine's test also catches a destroyed port, which a plain null comparison would
            // let through.
            if (!DerozEngine::Object::op_Implicit(port))
                ManagedRaise(DerozEngine::DerozException::New(
                    ManagedText("Node template input " + std::to_string(input) + " is missing")));
            // Both ports are resolved before their typeInfo is read below.
            port->ResolveTypeInfo();
            output->ResolveTypeInfo();
            // The input's type must accept the output's, not the reverse: an input of type Object
            // takes a String output, but a String input does not take an Object output.
            if (port->typeInfo->type->IsAssignableFrom(output->typeInfo->type))
            {
                compatible->Add(nodeTemplate);
                // One fitting input is enough; going on could add the same template twice.
                break;
            }
        }
    }
    return compatible;
}

Node* NodeTypeRegistry::GetTemplateOfClass(ManagedClass* klass)
{
    for (int32_t index = 0; s_NodeTypes != nullptr && index < s_NodeTypes->get_Count(); ++index)
    {
        Node* const nodeTemplate = s_NodeTypes->KeyAt(index);
        // Compares class pointers, so a template of a derived class does not match.
        if (nodeTemplate->GetManagedClass() == klass)
            return nodeTemplate;
    }
    ThrowNoMatchingElement();
}

void NodeTypeRegistry::RegisterMembers()
{
    ManagedClassBuilder members(NodeTypeRegistry::s_Class);
    members.StaticField("nodeTypes", &NodeTypeRegistry::s_NodeTypes, TypeOf<NodeTypeRegistry::Registry*>(),
                        kPublicStaticField);
    DEROZ_METHODS_FLAGGED(members, NodeTypeRegistry, kPublicStatic, FetchNodeTypes, GetEntry);
    // The cast picks the overload that takes an identifier, as GetTemplate is also the name of a
    // member template.
    members.Method<static_cast<Node* (*)(System::String*)>(&NodeTypeRegistry::GetTemplate)>("GetTemplate",
                                                                                            kPublicStatic);
}

void NodeTypeEntry::RegisterMembers()
{
    // NodeTypeEntry is a plain struct without an s_Class member of its own, so its class comes
    // from ManagedClassOf.
    ManagedClassBuilder members(ManagedClassOf<NodeTypeEntry>());
    DEROZ_FIELDS(members, NodeTypeEntry, displayPath, canvasTypeLimits);
}
} // namespace DerozGame
