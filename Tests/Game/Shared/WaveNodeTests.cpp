/*
 * Checks wave nodes as parts of a node graph: how they are made from a registered template, how
 * connections turn into an order of waves, and how their items are read. Node types must be
 * fetched before a wave is made, since every new wave comes from the template.
 */
#include <gtest/gtest.h>

#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeTypeRegistry.h"
#include "Game/NodeGraph/Port.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/Levels/WaveNode.h"
#include "NodeGraphTestSupport.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Support/ManagedExceptionCapture.h"

namespace
{
using game::gameplay::EnemyDefinition;
using game::gameplay::WaveNode;

class WaveNodeTest : public NodeGraphTest
{
protected:
    WaveNode* NewWave(float x)
    {
        return static_cast<WaveNode*>(NodeTypeRegistry()->Create(DerozEngine::Vector2(x, 0.0f)));
    }
    // This name hides the registry class inside the fixture, so the class itself is reached
    // through its namespace.
    static WaveNode* NodeTypeRegistry() { return DerozGame::NodeTypeRegistry::GetTemplate<WaveNode>(); }
};

TEST_F(WaveNodeTest, TheWaveNodeTypeIsFoundAndMakesWavesWithOneInputAndOneOutput)
{
    DerozGame::NodeTypeRegistry::FetchNodeTypes();
    WaveNode* const templateNode = NodeTypeRegistry();
    ASSERT_NE(templateNode, nullptr);
    // Looking the type up by its id must give the same template object as looking it up by class.
    EXPECT_EQ(DerozGame::NodeTypeRegistry::GetTemplate(System::String::NewUtf8(WaveNode::kTypeId)), templateNode);

    WaveNode* const wave = NewWave(40.0f);
    EXPECT_EQ(wave->GetManagedClass(), WaveNode::s_Class);
    EXPECT_EQ(wave->rect.m_XMin, 40.0f);
    EXPECT_EQ(wave->inputs->get_Count(), 1);
    EXPECT_EQ(wave->outputs->get_Count(), 1);
    EXPECT_EQ(wave->items->get_Count(), 0);
    EXPECT_EQ(wave->delay, 0.0f) << "0: the stage's interval";
    EXPECT_EQ(wave->GetNextWave(), nullptr);
}

TEST_F(WaveNodeTest, FollowingWavesAreTheNodesItsOutputFeedsAndItemsMustBeEnemyDefinitions)
{
    DerozGame::NodeTypeRegistry::FetchNodeTypes();
    WaveNode* const first = NewWave(0.0f);
    WaveNode* const second = NewWave(1.0f);
    WaveNode* const branch = NewWave(2.0f);
    // Connections are applied from the input side. Their order decides the order of the following
    // waves, and the next wave is the first of them.
    second->inputs->get_Item(0)->ApplyConnection(first->outputs->get_Item(0));
    branch->inputs->get_Item(0)->ApplyConnection(first->outputs->get_Item(0));

    System::Collections::Generic::List<WaveNode*>* const following = first->GetFollowingWaves();
    ASSERT_EQ(following->get_Count(), 2);
    EXPECT_EQ(following->get_Item(0), second);
    EXPECT_EQ(following->get_Item(1), branch);
    EXPECT_EQ(first->GetNextWave(), second);
    EXPECT_EQ(second->GetNextWave(), nullptr);

    EnemyDefinition* const enemy = Make<EnemyDefinition>();
    first->items->Add(enemy);
    first->items->Add(nullptr);
    first->items->Add(Make<game::gameplay::WeaponData>());
    EXPECT_EQ(first->GetItem(0), enemy);
    // An empty slot and an index past the end both read as null. Only an item of the wrong class
    // raises an exception.
    EXPECT_EQ(first->GetItem(1), nullptr);
    EXPECT_EQ(first->GetItem(8), nullptr);
    EXPECT_NE(RaisedManagedException([&] { first->GetItem(2); }), nullptr) << "an item of another class";
}
} // namespace
