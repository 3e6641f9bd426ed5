/*
 * Waves form a graph: each node holds a list of items and is joined to others through its ports.
 * The code builds such nodes, walks from one wave to the next and describes the class to the
 * managed runtime. Create gives a node an input and an output of one port type, so a wave's output
 * can feed another wave's input. GetFollowingWaves reads those links afresh on every call and
 * GetNextWave takes the first result, so a change to the graph shows at the next call.
 */
#include "Game/Shared/Levels/WaveNode.h"

#include "Game/NodeGraph/NodeGraphAttributes.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/Port.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/TooltipAttribute.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace game::gameplay
{
namespace
{
// Waves connect through the default port type.
constexpr const char* kWavePortType = "Float";
} // namespace

void WaveNode::Construct()
{
    // A node built here starts with an empty list rather than a null one, though GetItem accepts
    // both.
    Node::Construct();
    items = DerozGame::NewEmptyList<DerozEngine::ScriptableObject*>();
}

System::String* WaveNode::GetID()
{
    return System::String::NewUtf8(kTypeId);
}

DerozGame::Node* WaveNode::Create(const DerozEngine::Vector2 position)
{
    // The new node comes from the engine by its managed type and takes nothing from the node
    // Create is called on. The cast is unchecked, so the type passed has to be WaveNode's own.
    WaveNode* const node = static_cast<WaveNode*>(
        DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(WaveNode::s_Class)));
    node->set_name(System::String::NewUtf8("Wave"));
    // Only the corner comes from the caller: position (40, 10) gives Rect(40, 10, 200, 150).
    node->rect = DerozEngine::Rect(position.x, position.y, 200.0f, 150.0f);
    node->CreateInput(System::String::NewUtf8("Previous"), System::String::NewUtf8(kWavePortType));
    node->CreateOutput(System::String::NewUtf8("Next"), System::String::NewUtf8(kWavePortType));
    return node;
}

System::Collections::Generic::List<WaveNode*>* WaveNode::GetFollowingWaves()
{
    System::Collections::Generic::List<WaveNode*>* const following = DerozGame::NewEmptyList<WaveNode*>();
    for (int32_t o = 0; o < outputs->get_Count(); ++o)
    {
        DerozGame::OutputPort* const output = outputs->get_Item(o);
        for (int32_t c = 0; c < output->connections->get_Count(); ++c)
        {
            DerozGame::InputPort* const input = output->connections->get_Item(c);
            // Object::op_Implicit is the engine's liveness test, false for null and for destroyed
            // objects, so a link to a removed node is skipped.
            if (!DerozEngine::Object::op_Implicit(input) || !DerozEngine::Object::op_Implicit(input->node))
                continue;
            // A link may lead to a node of another class; the cast then gives null and it is left
            // out. Two links to the same wave add it twice.
            if (WaveNode* const wave = dynamic_cast<WaveNode*>(input->node))
                following->Add(wave);
        }
    }
    return following;
}

WaveNode* WaveNode::GetNextWave()
{
    // With links to A and then B the result is A; the last wave of a chain has no links and gives
    // null.
    System::Collections::Generic::List<WaveNode*>* const following = GetFollowingWaves();
    return following->get_Count() > 0 ? following->get_Item(0) : nullptr;
}

EnemyDefinition* WaveNode::GetItem(const int32_t index)
{
    // Callers can step through a fixed number of slots without asking for the count: with 3 items,
    // index 2 is read and index 3 gives null.
    if (items == nullptr || index < 0 || index >= items->get_Count())
        return nullptr;
    return ManagedCastChecked<EnemyDefinition*>(items->get_Item(index));
}

namespace
{
using DerozEngine::SectionHeaderAttribute;
using DerozEngine::TooltipAttribute;

System::Object* NewWaveNodeMark()
{
    DerozGame::NodeTypeAttribute* const mark = ManagedNew<DerozGame::NodeTypeAttribute>();
    mark->Construct(false, System::String::NewUtf8("Spawn/Wave"));
    return mark;
}

// The text is a template argument, so each string gets its own function without parameters, the
// form the Attribute calls take. A string literal can't be such an argument, which is why the
// texts below are named arrays.
template <const char* Text>
System::Object* NewSectionHeader()
{
    SectionHeaderAttribute* const header = ManagedNew<SectionHeaderAttribute>();
    header->Construct(System::String::NewUtf8(Text));
    return header;
}

template <const char* Text>
System::Object* NewTooltip()
{
    TooltipAttribute* const tooltip = ManagedNew<TooltipAttribute>();
    tooltip->Construct(System::String::NewUtf8(Text));
    return tooltip;
}

constexpr char kWaveInfoHeader[] = "Spawn Wave Info";
constexpr char kDelayTooltip[] = "Number of seconds to wait after this wave to spawn the next";
constexpr char kPowerUpTooltip[] = "Force a powerup to drop from an asteroid in this wave";
constexpr char kItemsHeader[] = "Spawn Items";
} // namespace

void WaveNode::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder members(WaveNode::s_Class);
    members.Parent(DerozGame::Node::s_Class);
    // An attribute belongs to whatever was registered just before it: this one to the class, the
    // delay tooltip to delay, the last field of its group. Moving a Field line without its
    // Attribute line would put the text on another member.
    members.Attribute(DerozGame::NodeTypeAttribute::s_Class, &NewWaveNodeMark);
    members.Field(DEROZ_FIELD(WaveNode, formationId));
    members.Attribute(SectionHeaderAttribute::s_Class, &NewSectionHeader<kWaveInfoHeader>);
    DEROZ_FIELDS(members, WaveNode, waitForKills, delay);
    members.Attribute(TooltipAttribute::s_Class, &NewTooltip<kDelayTooltip>);
    members.Field(DEROZ_FIELD(WaveNode, powerUp));
    members.Attribute(TooltipAttribute::s_Class, &NewTooltip<kPowerUpTooltip>);
    members.Field(DEROZ_FIELD(WaveNode, items));
    members.Attribute(SectionHeaderAttribute::s_Class, &NewSectionHeader<kItemsHeader>);
    members.Method<&WaveNode::Construct>(".ctor");
    members.Method<&WaveNode::GetID>("GetID", kGameOverride);
    members.Method<static_cast<DerozGame::Node* (WaveNode::*)(Vector2)>(&WaveNode::Create)>("Create", kGameOverride);
    DEROZ_METHODS_FLAGGED(members, WaveNode, kGameOverride, NodeGUI, AllowRecursion);
    DEROZ_METHODS(members, WaveNode, GetFollowingWaves, GetNextWave, GetItem);
}
} // namespace game::gameplay
