/*
 * Checks how level and stage states follow from their definitions and how the manager unlocks,
 * completes and runs them. Each test gets a new LevelManager, published through the static
 * LevelManager::Instance, and adds levels to its list with AddLevel. Scoring a stage then drives
 * the rest: it shows the next stage, and the last one completes the level and unlocks those that
 * depend on it.
 */
#include <gtest/gtest.h>

#include <utility>

#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageState.h"
#include "NodeGraphTestSupport.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace
{
using game::LevelManager;
using game::StageState;
using game::framework::StageDefinition;
using game::gameplay::LevelDefinition;
using game::gameplay::LevelState;

// The managed array gets the exact length of the list and T's own class as element type. An empty
// list gives an empty array, not null.
template <class T>
System::ArrayOf<T*>* ArrayOf(std::initializer_list<T*> items)
{
    System::ArrayOf<T*>* const array =
        System::ArrayOf<T*>::From(System::Array::New(T::s_Class, static_cast<intptr_t>(items.size())));
    int32_t index = 0;
    for (T* const item : items)
        (*array)[index++] = item;
    return array;
}

class LevelProgressTest : public NodeGraphTest
{
protected:
    void SetUp() override
    {
        NodeGraphTest::SetUp();
        manager = ManagedNew<LevelManager>();
        manager->Construct();
        LevelManager::Instance = manager;
    }
    // The static would otherwise keep pointing at this test's manager after the test ends.
    void TearDown() override { LevelManager::Instance = nullptr; }

    // Gives every stage slot its own definition, so tests can tell stages apart by pointer. Null
    // prerequisites mean that the level depends on no other.
    LevelDefinition* MakeLevel(int32_t stages, System::ArrayOf<LevelDefinition*>* prerequisites)
    {
        LevelDefinition* const level = Make<LevelDefinition>();
        level->stages = System::ArrayOf<StageDefinition*>::From(System::Array::New(StageDefinition::s_Class, stages));
        for (int32_t index = 0; index < stages; ++index)
            (*level->stages)[index] = Make<StageDefinition>();
        level->prerequisites = prerequisites;
        return level;
    }
    // Builds the state from the definition and appends it to the manager's list, which is created
    // on the first call. A level has to be in that list before UpdateUnlocks is expected to affect
    // it.
    LevelState* AddLevel(LevelDefinition* definition)
    {
        LevelState* const state = ManagedNew<LevelState>();
        state->Construct(definition);
        if (manager->Levels == nullptr)
        {
            manager->Levels = ManagedNew<System::Collections::Generic::List<LevelState*>>();
            manager->Levels->Construct();
        }
        manager->Levels->Add(state);
        return state;
    }

    LevelManager* manager = nullptr;
};

TEST_F(LevelProgressTest, ALevelStateBuildsOneStageStatePerStageOfItsDefinition)
{
    LevelDefinition* const definition = MakeLevel(3, nullptr);
    LevelState* const level = AddLevel(definition);
    ASSERT_EQ(level->get_Stages()->get_Count(), 3);
    for (int32_t index = 0; index < 3; ++index)
    {
        StageState* const stage = level->get_Stages()->get_Item(index);
        // Stage states keep the order of the definition's array, so equal indices belong together.
        EXPECT_EQ(stage->get_Definition(), (*definition->stages)[index]);
        EXPECT_EQ(stage->get_Level(), definition);
    }
    EXPECT_FALSE(level->get_Completed() || level->get_Unlocked() || level->get_SpecialUnlock());

    // The getter replaces a null list with an empty one, so callers may use the result without a
    // null check.
    level->set_Stages(nullptr);
    EXPECT_EQ(level->get_Stages()->get_Count(), 0) << "created empty on first use";
    EXPECT_EQ(AddLevel(MakeLevel(0, nullptr))->get_Stages()->get_Count(), 0);

    // The definition and its stage array must exist.
    LevelState* const broken = ManagedNew<LevelState>();
    EXPECT_THROW(broken->Construct(Make<LevelDefinition>()), AotExceptionWrapper) << "no stage array";
    EXPECT_THROW(broken->Construct(nullptr), AotExceptionWrapper) << "no definition";
}

TEST_F(LevelProgressTest, ScoringStagesShowsTheNextOneAndTheLastCompletesTheLevelAndUnlocksItsFollowers)
{
    LevelDefinition* const first = MakeLevel(2, nullptr);
    // The second level depends on the first. The third has no prerequisites but needs its special
    // unlock, which shows that an empty prerequisite list alone is not enough.
    LevelDefinition* const second = MakeLevel(1, ArrayOf<LevelDefinition>({first}));
    LevelDefinition* const special = MakeLevel(1, nullptr);
    special->needsSpecialUnlock = true;
    LevelState* const firstState = AddLevel(first);
    LevelState* const secondState = AddLevel(second);
    LevelState* const specialState = AddLevel(special);

    manager->UpdateUnlocks();
    EXPECT_TRUE(firstState->get_Unlocked()) << "no prerequisites";
    EXPECT_FALSE(secondState->get_Unlocked());
    EXPECT_FALSE(specialState->get_Unlocked()) << "needs its special unlock";

    manager->CurrentLevel = firstState;
    StageState* const stage0 = firstState->get_Stages()->get_Item(0);
    StageState* const stage1 = firstState->get_Stages()->get_Item(1);
    manager->set_CurrentStage(stage0);
    EXPECT_TRUE(stage0->get_IsVisible());

    // One completion is enough to complete the stage and show the one after it. The level stays
    // open because stage 1 still has none.
    stage0->set_Completions(1);
    EXPECT_TRUE(stage0->IsCompleted());
    EXPECT_TRUE(stage1->get_IsVisible()) << "the following stage";
    EXPECT_FALSE(firstState->get_Completed());
    EXPECT_FALSE(secondState->get_Unlocked());

    // A count above one completes the stage as well. The follower unlocks here without another
    // call to UpdateUnlocks, so the setter itself carries the change through.
    stage1->set_Completions(2);
    EXPECT_TRUE(firstState->get_Completed());
    EXPECT_TRUE(secondState->get_Unlocked());
    EXPECT_EQ(manager->FirstIncompleteStage(), stage1) << "every stage done: the last";

    specialState->set_SpecialUnlock(true);
    manager->UpdateUnlocks();
    EXPECT_TRUE(specialState->get_Unlocked());
    // Takes back the condition that unlocked the second level, then runs the update again: an
    // unlocked level is not checked back to locked.
    firstState->set_Completed(false);
    manager->UpdateUnlocks();
    EXPECT_TRUE(secondState->get_Unlocked()) << "unlocking is never undone";

    // Completion is read from the count, so setting it back to 0 makes the stage incomplete again.
    stage0->set_Completions(0);
    EXPECT_FALSE(stage0->IsCompleted());
}

TEST_F(LevelProgressTest, StarsClampAndTheManagerRunsOnlyWithAStageAndAFreeClock)
{
    StageState* const stage = ManagedNew<StageState>();
    // Unlike a level state, a stage state can be built without a definition or a level.
    stage->Construct(nullptr, nullptr);
    // Pairs of written and expected stars. Values are clamped to 0 through 3, so -1 reads as 0 and
    // 7 as 3.
    const std::pair<int32_t, int32_t> stars[] = {{-1, 0}, {0, 0}, {2, 2}, {3, 3}, {7, 3}};
    for (const auto& [written, read] : stars)
    {
        stage->set_Stars(written);
        EXPECT_EQ(stage->get_Stars(), read) << written;
    }

    EXPECT_FALSE(manager->IsRunning()) << "no current stage";
    manager->set_Active(false);
    // A current stage is enough to run even after set_Active(false); holding the clock then stops
    // it.
    manager->set_CurrentStage(stage);
    EXPECT_TRUE(manager->IsRunning()) << "the run flag is not read";
    manager->ClockHeld = true;
    EXPECT_FALSE(manager->IsRunning());

    EXPECT_TRUE(manager->IsGateEmpty());
    // Negative factors are clamped to 0, so the speed cannot run backwards.
    manager->set_SpeedFactor(-2.0f);
    EXPECT_EQ(manager->get_SpeedFactor(), 0.0f);
    manager->set_SpeedFactor(0.5f);
    EXPECT_EQ(manager->get_SpeedFactor(), 0.5f);
}
} // namespace
