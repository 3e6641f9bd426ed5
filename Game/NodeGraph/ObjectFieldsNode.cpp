/*
 * Implements a node with eight texture fields, two inputs and one output. Create builds a complete
 * node with its ports, which also serves as the registry's template, and NodeGUI draws the fields
 * and ports and starts a recalculation after a change. RegisterMembers attaches the mark from
 * which FetchNodeTypes takes the menu path.
 */
#include "Game/NodeGraph/ObjectFieldsNode.h"
#include "Game/NodeGraph/NodeGraphAttributes.h"

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/Port.h"
#include "Game/NodeGraph/RuntimeEditorGui.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayout.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace DerozGame
{
// The base part is constructed first, so the default set here is applied on top of it.
void ObjectFieldsNode::Construct()
{
    Node::Construct();
    number = 5;
}

System::String* ObjectFieldsNode::GetID()
{
    return ManagedText(kTypeId);
}

// Uses nothing of the node it is called on except its class: the result is a new object, placed at
// position with a fixed size of 300 by 225.
Node* ObjectFieldsNode::Create(const DerozEngine::Vector2 position)
{
    ObjectFieldsNode* const node = static_cast<ObjectFieldsNode*>(
        DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(s_Class)));
    node->set_name(ManagedText(kDisplayName));
    node->rect = DerozEngine::Rect(position.x, position.y, 300.0f, 225.0f);
    // NodeGUI addresses the ports by index, inputs 0 and 1 and output 0, so adding, removing or
    // reordering these calls means checking the indices there.
    InputPort::Create(node, ManagedText(kFirstInputName), ManagedText(kPortType), PortSide::Left,
                      Port::kDefaultSidePosition);
    InputPort::Create(node, ManagedText(kSecondInputName), ManagedText(kPortType), PortSide::Left,
                      Port::kDefaultSidePosition);
    OutputPort::Create(node, ManagedText(kOutputName), ManagedText(kPortType), PortSide::Right,
                       Port::kDefaultSidePosition);
    return node;
}

void ObjectFieldsNode::NodeGUI()
{
    using DerozEngine::GUILayout;
    // Holds the addresses of the fields, not their values, so the loop below can write each
    // button's result back into the node.
    DerozEngine::Texture2D** const references[kReferenceCount] = {&reference1, &reference2, &reference3, &reference4,
                                                                  &reference5, &reference6, &reference7, &reference8};
    // Each Begin call needs its matching End in reverse order: the two columns, fields with inputs
    // and then the output, sit inside one horizontal group.
    GUILayout::BeginHorizontal();
    GUILayout::BeginVertical();
    for (DerozEngine::Texture2D** const reference : references)
        *reference = RuntimeEditorGui::ObjectButton<DerozEngine::Texture2D>(nullptr, *reference, false, nullptr);
    InputKnob(0);
    InputKnob(1);
    GUILayout::EndVertical();
    GUILayout::BeginVertical();
    outputs->get_Item(0)->DisplayLayout();
    GUILayout::EndVertical();
    GUILayout::EndHorizontal();

    // Read after all the controls have been drawn, so that a change made through any of the eight
    // buttons is seen; the recalculation then starts at this node.
    if (DerozEngine::GUI::get_changed())
        CanvasEditorCore::RecalculateFrom(this);
}

namespace
{
// Makes a new attribute object on each call, with the display name as its text; RegisterMembers
// hands over the function itself, not a finished object.
System::Object* ObjectFieldsMark()
{
    NodeTypeAttribute* const mark = ManagedNew<NodeTypeAttribute>();
    mark->Construct(false, ManagedText(ObjectFieldsNode::kDisplayName));
    return mark;
}
} // namespace

void ObjectFieldsNode::RegisterMembers()
{
    using O = ObjectFieldsNode;
    ManagedClassBuilder members(ObjectFieldsNode::s_Class);
    members.Attribute(NodeTypeAttribute::s_Class, &ObjectFieldsMark);
    DEROZ_FIELDS(members, O, number, reference1, reference2, reference3, reference4, reference5, reference6, reference7,
                 reference8);
    // ".ctor" is the name managed metadata gives an instance constructor, so Construct is
    // registered under it and not under its C++ name.
    members.Method<&O::Construct>(".ctor");
    members.Method<&O::GetID>("GetID", kMethodAttributePublic | kMethodAttributeVirtual);
    // The cast fixes the exact signature, so the template argument names one particular member
    // function.
    members.Method<static_cast<Node* (O::*)(DerozEngine::Vector2)>(&O::Create)>("Create", kMethodAttributePublic |
                                                                                              kMethodAttributeVirtual);
    DEROZ_METHODS_FLAGGED(members, O, kMethodAttributePublic | kMethodAttributeVirtual, NodeGUI, Calculate);
}
} // namespace DerozGame
