#include <gtest/gtest.h>

#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/StateMachine/BlendTreeEvaluation.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Tools/AnimationData/ControllerBuilder.h"

using namespace zivizad;

// The sample controller: layer weights 1 and 0.5, parameters Speed, DirectionX, DirectionY
// (default 1) and the trigger Jump; the base machine's largest tree has 4 nodes.
TEST(ZivizadControllerWorkspaceTest, MemoryAndWorkspaceStartFromTheConstant)
{
    memory::ChainedAllocator blob{4096};
    const ControllerConstant& controller = *ControllerBuilder(blob).BuildSample();
    memory::ZivizadAllocator heap{MemoryLabel::Animation};

    ControllerMemory* const memory = CreateControllerMemory(controller, heap);
    ASSERT_EQ(memory->m_StateMachineCount, 2u);
    ASSERT_EQ(memory->m_LayerCount, 2u);
    EXPECT_EQ(memory->m_LayerWeights.Get()[0], 1.0f);
    EXPECT_EQ(memory->m_LayerWeights.Get()[1], 0.5f);
    EXPECT_EQ(memory->m_Values->m_FloatValues.Get()[2], 1.0f) << "the parameters' defaults";
    EXPECT_EQ(memory->m_StateMachineMemory.Get()[1]->m_TransitionIndex, -1);
    EXPECT_EQ(memory->m_FirstEval, 0);

    ControllerWorkspace* const workspace = CreateControllerWorkspace(controller, heap);
    ASSERT_EQ(workspace->m_StateMachineCount, 2u);
    EXPECT_EQ(CountConsumableValues(controller), 1u);
    ASSERT_NE(workspace->m_ConsumedTriggers, nullptr);
    EXPECT_EQ(workspace->m_ConsumedTriggers[0], 0);
    EXPECT_EQ(workspace->m_StateMachineOutput[0]->m_CurrentStateMessages, kNoStateMessage);
    const MotionSetBlendTrees& base = *workspace->m_StateMachineWorkspace[0]->m_BlendTrees;
    ASSERT_EQ(base.m_Count, 1u);
    EXPECT_EQ(base.m_Workspaces[0]->m_NodeCount, 4u);
    EXPECT_EQ(base.m_Outputs[0]->m_LeafCount, 4u);
    EXPECT_EQ(workspace->m_StateMachineWorkspace[1]->m_BlendTrees->m_Workspaces[0]->m_NodeCount, 1u);
    DestroyControllerWorkspace(workspace, heap);
    DestroyControllerMemory(memory, heap);

    // Without bool or trigger parameters there is no trigger array.
    ControllerConstant& bare = *ControllerBuilder(blob).New<ControllerConstant>();
    ControllerWorkspace* const empty = CreateControllerWorkspace(bare, heap);
    EXPECT_EQ(empty->m_ConsumedTriggers, nullptr);
    EXPECT_EQ(empty->m_StateMachineCount, 0u);
    DestroyControllerWorkspace(empty, heap);
    ControllerMemory* const emptyMemory = CreateControllerMemory(bare, heap);
    EXPECT_TRUE(emptyMemory->m_Values.IsNull());
    DestroyControllerMemory(emptyMemory, heap);
    DestroyControllerWorkspace(nullptr, heap);
    DestroyControllerMemory(nullptr, heap);
}
