/*
 * Tests the game state manager on its own, without a scene: counters, experience levels, the
 * completion share and the inventory tables. SetUp runs the base fixture first and then constructs
 * a new manager, so no test sees another's state.
 */
#include <gtest/gtest.h>

#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "NodeGraphTestSupport.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace
{
using game::framework::GameStateManager;

class GameStateManagerTest : public NodeGraphTest
{
protected:
    void SetUp() override
    {
        NodeGraphTest::SetUp();
        state = ManagedNew<GameStateManager>();
        state->Construct();
    }
    GameStateManager* state = nullptr;
};

TEST_F(GameStateManagerTest, CountersIgnoreValuesOfZeroOrLess)
{
    for (const int32_t ignored : {0, -1})
    {
        state->set_Kills(ignored);
        state->set_SpareCounter(ignored);
    }
    EXPECT_EQ(state->get_Kills(), 0);
    EXPECT_EQ(state->get_SpareCounter(), 0);
    state->set_Kills(3);
    state->set_SpareCounter(2);
    EXPECT_EQ(state->get_Kills(), 3);
    EXPECT_EQ(state->get_SpareCounter(), 2);

    // A level covers 100 experience and counting starts at 1: 99.9 is still level 1, 100 is level
    // 2 and 250 is level 3.
    const std::pair<float, int32_t> levels[] = {{0.0f, 1}, {99.9f, 1}, {100.0f, 2}, {250.0f, 3}};
    for (const auto& [experience, level] : levels)
    {
        state->set_Experience(experience);
        EXPECT_EQ(state->GetExperienceLevel(), level) << experience;
    }
}

TEST_F(GameStateManagerTest, CompletionIsTheShareOfTheGamesStagesClampedToOne)
{
    EXPECT_EQ(state->CompletedStages, nullptr);
    EXPECT_EQ(state->GetCompletionFraction(), 0.0f);
    ASSERT_NE(state->CompletedStages, nullptr) << "made on first read";
    // 12 stages give 0.25 and 48 give 1, so the whole is 48 stages; 60 would be 1.25 and is
    // clamped.
    const std::pair<int32_t, float> cases[] = {{12, 0.25f}, {48, 1.0f}, {60, 1.0f}};
    for (const auto& [count, fraction] : cases)
    {
        // Dropping the list makes the next get_CompletedStages create an empty one, so counts do
        // not add up across the cases.
        state->set_CompletedStages(nullptr);
        for (int32_t index = 0; index < count; ++index)
            state->get_CompletedStages()->Add(Make<game::framework::StageDefinition>());
        EXPECT_EQ(state->CountCompletedStages(), count);
        EXPECT_EQ(state->GetCompletionFraction(), fraction) << count;
    }
}

TEST_F(GameStateManagerTest, ClearedInventoryOwnsNothingAndEquipsNothing)
{
    game::InventoryItem* const item = ManagedNew<game::InventoryItem>();
    item->Construct(Make<game::ItemData>());
    EXPECT_FALSE(state->IsItemOwned(item)) << "no list for the kind yet";
    state->ClearInventory();
    for (int32_t kind = 0; kind < 4; ++kind)
    {
        // The tables are keyed by a boxed integer. Each lookup makes a new box, so keys have to
        // match by value and not by object.
        System::Object* const key = ManagedValueBox(ManagedClassOf<int32_t>(), &kind);
        EXPECT_EQ(state->OwnedItems->get_Item(key)->get_Count(), 0);
        EXPECT_EQ(state->EquippedItems->get_Item(key), nullptr);
    }
    int32_t kind = 0;
    state->OwnedItems->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind))->Add(item);
    EXPECT_TRUE(state->IsItemOwned(item));
    game::InventoryItem* const other = ManagedNew<game::InventoryItem>();
    // Both items share one ItemData, so only the identity of the item can tell them apart.
    other->Construct(item->get_Data());
    EXPECT_FALSE(state->IsItemOwned(other)) << "the item itself, not its definition";
    state->ClearInventory();
    EXPECT_FALSE(state->IsItemOwned(item));
}
} // namespace
