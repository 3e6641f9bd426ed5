#include "Game/Shared/Levels/WaveNode.h"

#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/Port.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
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
    Node::Construct();
    items = DerozGame::NewEmptyList<DerozEngine::ScriptableObject*>();
}

System::String* WaveNode::GetID()
{
    return System::String::NewUtf8(kTypeId);
}

DerozGame::Node* WaveNode::Create(const DerozEngine::Vector2 position)
{
    WaveNode* const node = static_cast<WaveNode*>(
        DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(WaveNode::s_Class)));
    node->set_name(System::String::NewUtf8("Wave"));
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
            if (!DerozEngine::Object::op_Implicit(input) || !DerozEngine::Object::op_Implicit(input->node))
                continue;
            if (WaveNode* const wave = dynamic_cast<WaveNode*>(input->node))
                following->Add(wave);
        }
    }
    return following;
}

WaveNode* WaveNode::GetNextWave()
{
    System::Collections::Generic::List<WaveNode*>* const following = GetFollowingWaves();
    return following->get_Count() > 0 ? following->get_Item(0) : nullptr;
}

EnemyDefinition* WaveNode::GetItem(const int32_t index)
{
    if (items == nullptr || index < 0 || index >= items->get_Count())
        return nullptr;
    return ManagedCastChecked<EnemyDefinition*>(items->get_Item(index));
}
} // namespace game::gameplay
