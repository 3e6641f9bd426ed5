/*
 * Checks which upgrade ids an inventory item reports and what happens when it has no model to
 * destroy. Each test builds its item through one helper, which adds a shop entry per given id in
 * order. A second helper turns the managed array of results into a plain vector, so whole id lists
 * can be compared at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "NodeGraphTestSupport.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace
{
using game::InventoryItem;
using game::ItemData;
using game::gameplay::ShopEntry;

class InventoryItemTest : public NodeGraphTest
{
protected:
    InventoryItem* MakeItem(const std::vector<int32_t>& upgradeIds)
    {
        InventoryItem* const item = ManagedNew<InventoryItem>();
        item->Construct(Make<ItemData>());
        for (const int32_t id : upgradeIds)
        {
            ShopEntry* const entry = ManagedNew<ShopEntry>();
            entry->upgradeType = id;
            item->get_BoughtUpgrades()->Add(entry);
        }
        return item;
    }
    // The array holds boxed integers as object references, so each element is unboxed before its
    // value is copied.
    static std::vector<int32_t> Ids(System::Array* array)
    {
        std::vector<int32_t> ids;
        System::ArrayOf<System::Object*>* const boxes = System::ArrayOf<System::Object*>::From(array);
        for (int32_t index = 0; index < boxes->Length(); ++index)
            ids.push_back(*static_cast<int32_t*>(ManagedValueUnbox(boxes->Data()[index])));
        return ids;
    }
};

TEST_F(InventoryItemTest, UpgradeIdsAreTheFirstThreeBoughtAndMinusOneForMissingOnes)
{
    struct Case
    {
        std::vector<int32_t> bought;
        std::vector<int32_t> ids;
    };
    // Buying 1, 2, 3, 1, 2 gives 1, 2, 3: purchase order decides, and the fourth and fifth are
    // left out. Buying only 2 gives 2, -1, -1, so the result has three entries either way.
    const Case cases[] = {
        {{}, {-1, -1, -1}},
        {{2}, {2, -1, -1}},
        {{1, 2, 3, 1, 2}, {1, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ids(MakeItem(c.bought)->GetUpgradeIds()), c.ids) << c.bought.size() << " bought";

    InventoryItem* const item = MakeItem({});
    // A null list must count as nothing bought. The getter replaces it, so reading ids afterwards
    // gives three times -1.
    item->set_BoughtUpgrades(nullptr);
    EXPECT_NE(item->get_BoughtUpgrades(), nullptr) << "made again on first read";
    EXPECT_EQ(Ids(item->GetUpgradeIds()), (std::vector<int32_t>{-1, -1, -1}));
}

TEST_F(InventoryItemTest, DestroyingAMissingModelDoesNothing)
{
    InventoryItem* const item = MakeItem({});
    item->DestroyModel();
    // Neither call has a model to work on; the repeat shows that calling it again is harmless too.
    item->DestroyModel();
    EXPECT_EQ(item->model, nullptr);
}
} // namespace
