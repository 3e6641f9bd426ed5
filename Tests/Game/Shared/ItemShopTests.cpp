/*
 * Checks the shop's rules for sorting, buying, restoring saved items, handing out starter items
 * and listing what the player can afford. The fixture builds a small scene with UI, game state,
 * tutorial and shop, and publishes the first three through static instance pointers before a test
 * runs. Tests put items into the shop's lists, set a coin balance, call the shop, and then read
 * the owned and equipped items back from the game state.
 */
#include <string>
#include <vector>

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ItemDataKind1.h"
#include "Game/Shared/Items/ItemDataKind3.h"
#include "Game/Shared/Items/ItemShop.h"
#include "Game/Shared/Items/Kind2ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/UI/GameUI.h"
#include "GameSceneTest.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Support/LogCapture.h"

namespace
{
using game::InventoryItem;
using game::ItemData;
using game::ItemShop;
using game::framework::GameStateManager;

// The shop's catalogue is filled by hand here, one item at a time, without going through
// LoadCatalog. That lets a test choose the kind, id, price and sort order of each item.
class ItemShopTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        m_UI = AddGameScript<game::framework::GameUI>(*MakeGameObject("GameUI", {}), "Framework", "GameUI");
        game::framework::GameUI::Instance = m_UI;
        m_UI->coinTextA = AddUIControl<DerozEngine::UI::Text>("CoinsA", "Text");
        m_UI->coinTextB = AddUIControl<DerozEngine::UI::Text>("CoinsB", "Text");
        Deroz::GameObject* const managers = MakeGameObject("Managers", {}, false);
        m_State = AddGameScript<GameStateManager>(*managers, "Framework", "GameStateManager");
        AddGameScript<game::framework::PlayerCharacter>(*managers, "Framework", "PlayerCharacter");
        game::ManagerBehaviour::Instance = m_State;
        // Each test starts with nothing owned or equipped, so the counts checked later come from
        // its own actions.
        m_State->ClearInventory();
        m_Tutorial = AddGameScript<game::TutorialController>(*MakeGameObject("Tutorial", {}, false), "Game",
                                                             "TutorialController");
        game::TutorialController::Instance = m_Tutorial;
        m_Shop = AddGameScript<ItemShop>(*MakeGameObject("Shop", {}, false), "Game", "ItemShop");
        // The four lists must exist before Stock runs, because it appends to whatever GetCatalog
        // returns for the kind.
        for (int32_t kind = 0; kind < 4; ++kind)
        {
            ItemShop::ItemList* const list = ManagedNew<ItemShop::ItemList>();
            list->Construct();
            (kind == 0   ? m_Shop->catalog0
             : kind == 1 ? m_Shop->catalog1
             : kind == 2 ? m_Shop->catalog2
                         : m_Shop->catalog3) = list;
        }
    }

    // The static pointers outlive the fixture, so they are cleared before the base class takes the
    // scene down. Otherwise the next test could start with pointers to this test's objects.
    void TearDown() override
    {
        game::ManagerBehaviour::Instance = nullptr;
        game::TutorialController::Instance = nullptr;
        game::framework::GameUI::Instance = nullptr;
        ItemShop::Instance = nullptr;
        GameSceneTest::TearDown();
    }

    // The kind is an index into the class table and must be 0 to 3. It decides the concrete class
    // of the definition, while the caller only sees the shared base type.
    static ItemData* MakeData(const int32_t kind, const char* name, const int32_t id, const int32_t price,
                              const int32_t sortOrder = 0)
    {
        ManagedClass* const classes[] = {game::gameplay::WeaponData::s_Class, game::gameplay::ItemDataKind1::s_Class,
                                         game::framework::Kind2ItemData::s_Class,
                                         game::gameplay::ItemDataKind3::s_Class};
        ItemData* const data = static_cast<ItemData*>(
            DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(classes[kind])));
        data->set_name(System::String::NewUtf8(name));
        data->itemId = id;
        data->price = price;
        data->sortOrder = sortOrder;
        return data;
    }

    // A catalogue item of the kind, appended to its list.
    InventoryItem* Stock(const int32_t kind, const char* name, const int32_t id, const int32_t price,
                         const int32_t sortOrder = 0)
    {
        InventoryItem* const item = ManagedNew<InventoryItem>();
        item->Construct(MakeData(kind, name, id, price, sortOrder));
        // BuyItem refuses items that are missing from the catalogue, so a test that wants a
        // purchase to succeed has to add its item this way first.
        m_Shop->GetCatalog(kind)->Add(item);
        return item;
    }

    // Owned items are kept as one list per kind, under a boxed integer key.
    ItemShop::ItemList* Owned(int32_t kind)
    {
        return m_State->OwnedItems->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind));
    }
    // Gives null for a kind with nothing equipped, as kind 2 shows in the starter item test.
    InventoryItem* Equipped(int32_t kind)
    {
        return m_State->EquippedItems->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind));
    }

    // SetUp fills these for each test, since GoogleTest creates a new fixture object every time.
    game::framework::GameUI* m_UI = nullptr;
    GameStateManager* m_State = nullptr;
    game::TutorialController* m_Tutorial = nullptr;
    ItemShop* m_Shop = nullptr;
};

TEST_F(ItemShopTest, CataloguesSortBySortOrderAndEqualOnesWarnInLoadOrder)
{
    // Kinds just past either end of 0 to 3 give null rather than a list.
    EXPECT_EQ(m_Shop->GetCatalog(4), nullptr);
    EXPECT_EQ(m_Shop->GetCatalog(-1), nullptr);

    System::ArrayOf<ItemData*>* const items =
        System::ArrayOf<ItemData*>::From(System::Array::New(ItemData::s_Class, 3));
    (*items)[0] = MakeData(0, "two", 1, 0, 2);
    (*items)[1] = MakeData(0, "zero", 2, 0, 0);
    (*items)[2] = MakeData(0, "one", 3, 0, 1);
    {
        // The capture has its own scope, so the check that no warning appears covers this one sort
        // only.
        LogCapture log;
        ItemShop::SortBySortOrder(items, 0);
        EXPECT_EQ(log.Text().find("share a sort order"), std::string::npos) << log.Text();
    }
    EXPECT_EQ((*items)[0]->get_SortOrder(), 0);
    EXPECT_EQ((*items)[1]->get_SortOrder(), 1);
    EXPECT_EQ((*items)[2]->get_SortOrder(), 2);

    (*items)[0] = MakeData(1, "first", 1, 0, 5);
    (*items)[1] = MakeData(1, "second", 2, 0, 5);
    (*items)[2] = MakeData(1, "third", 3, 0, 9);
    // Sort orders 5, 5 and 9 contain one tie. It is reported with both names, and ids 1 and 2 stay
    // in the order they were loaded.
    LogCapture log;
    ItemShop::SortBySortOrder(items, 1);
    EXPECT_NE(log.Text().find("Two items of kind Gear share a sort order: first and second"), std::string::npos)
        << log.Text();
    EXPECT_EQ((*items)[0]->get_ItemId(), 1) << "load order kept";
    EXPECT_EQ((*items)[1]->get_ItemId(), 2);
}

TEST_F(ItemShopTest, BuyingWithoutTheCoinsFailsOutsideTheTutorialAndIsFreeInsideIt)
{
    // Boots cost 80 and the balance is 50, so the first attempt must change neither the coins nor
    // the owned items.
    InventoryItem* const item = Stock(1, "Boots", 7, 80);
    m_State->SetCoins(50);
    {
        LogCapture log;
        m_Shop->BuyItem(item);
        EXPECT_NE(log.Text().find("Not enough coins for Boots"), std::string::npos) << log.Text();
    }
    EXPECT_FALSE(m_State->IsItemOwned(item));
    EXPECT_EQ(m_State->get_Coins(), 50);

    // With the tutorial running, the same purchase succeeds and equips the item. Taking 80 from 50
    // would give -30, yet the balance stays at 50.
    m_Tutorial->running = true;
    m_Shop->BuyItem(item);
    EXPECT_TRUE(m_State->IsItemOwned(item));
    EXPECT_EQ(Equipped(1), item);
    EXPECT_EQ(m_State->get_Coins(), 50) << "the balance never goes negative";

    // Owned already: no coins taken, not equipped again.
    m_Tutorial->running = false;
    // Hat costs 10, so 500 becomes 490 and Hat replaces Boots as the equipped item. Buying Boots
    // again changes nothing: still 490 coins, Hat equipped and two items owned.
    m_State->SetCoins(500);
    InventoryItem* const other = Stock(1, "Hat", 8, 10);
    m_Shop->BuyItem(other);
    EXPECT_EQ(Equipped(1), other);
    m_Shop->BuyItem(item);
    EXPECT_EQ(m_State->get_Coins(), 490);
    EXPECT_EQ(Equipped(1), other);
    EXPECT_EQ(Owned(1)->get_Count(), 2);

    // Not in the catalogue: an error and nothing bought.
    InventoryItem* const stray = ManagedNew<InventoryItem>();
    stray->Construct(MakeData(1, "Stray", 9, 1));
    LogCapture log;
    // The stray item costs 1 and 490 coins are left, so price can't be the reason it is refused.
    m_Shop->BuyItem(stray);
    EXPECT_NE(log.Text().find("not in the shop's catalogue: Stray"), std::string::npos) << log.Text();
    EXPECT_EQ(m_State->get_Coins(), 490);
}

TEST_F(ItemShopTest, AnOfferBoughtWithExactlyEnoughCoinsLeavesNone)
{
    // The item's own price is 0; the 120 that decides these purchases belongs to the shop entry.
    InventoryItem* const item = Stock(0, "Blaster", 1, 0);
    game::gameplay::ShopEntry* const entry = ManagedNew<game::gameplay::ShopEntry>();
    entry->price = 120;
    m_State->SetCoins(119);
    // The first argument may be null here: with 119 coins against a price of 120, the answer is
    // still a plain no.
    EXPECT_FALSE(ItemShop::CanAffordEntry(nullptr, entry));
    EXPECT_FALSE(ItemShop::TryBuy(item, entry));
    // A failed purchase must leave the item's upgrade list untouched.
    EXPECT_EQ(item->get_BoughtUpgrades()->get_Count(), 0);
    m_State->SetCoins(120);
    EXPECT_TRUE(ItemShop::TryBuy(item, entry));
    EXPECT_EQ(m_State->get_Coins(), 0);
    ASSERT_EQ(item->get_BoughtUpgrades()->get_Count(), 1);
    // The list holds the very entry that was bought, so changing that entry later would also show
    // in the item.
    EXPECT_EQ(item->get_BoughtUpgrades()->get_Item(0), entry);
    // A null entry raises a managed exception, which reaches C++ code as this wrapper type.
    EXPECT_THROW(ItemShop::TryBuy(item, nullptr), AotExceptionWrapper);
}

TEST_F(ItemShopTest, SavedIdsAreOwnedOnceAndStarterItemsAreOwnedAndEquipped)
{
    InventoryItem* const blaster = Stock(0, "Blaster", 1, 0);
    InventoryItem* const boots = Stock(1, "Boots", 4, 0);
    InventoryItem* const wings = Stock(2, "Wings", 4, 0);
    InventoryItem* const paint = Stock(3, "Paint", 2, 0);

    // Boots and Wings share id 4 on purpose. Kind 1 is searched before kind 2, so the first call
    // finds Boots.
    EXPECT_EQ(m_Shop->RestoreOwnedById(4), boots) << "kinds in order 0 to 3";
    {
        LogCapture log;
        EXPECT_EQ(m_Shop->RestoreOwnedById(4), wings) << "the owned one is skipped";
        EXPECT_NE(log.Text().find("already owned: Boots"), std::string::npos) << log.Text();
    }
    // Both items with id 4 are owned by now, so a third call finds nothing left to give and the
    // lists stay at one item each.
    EXPECT_EQ(m_Shop->RestoreOwnedById(4), nullptr) << "a repeated id is owned once";
    EXPECT_EQ(Owned(1)->get_Count(), 1);
    EXPECT_EQ(Owned(2)->get_Count(), 1);
    EXPECT_EQ(m_Shop->RestoreOwnedById(99), nullptr);

    // Kinds 3, 0, 1 get their first item; kind 2 nothing more. Paint's sort
    // order 0 equips the first owned item; the weapon's sort order 3 lies
    // outside its owned list: the catalogue's first is equipped, with a warning.
    blaster->get_Data()->sortOrder = 3;
    LogCapture log;
    // Only Blaster is owned in kind 0, so a sort order of 3 used as an index falls outside a list
    // of one.
    m_Shop->EnsureStarterItems();
    EXPECT_NE(log.Text().find("outside the owned items: Blaster"), std::string::npos) << log.Text();
    EXPECT_EQ(Owned(0)->get_Count(), 1);
    EXPECT_EQ(Owned(1)->get_Count(), 1) << "boots were owned already";
    EXPECT_EQ(Owned(3)->get_Count(), 1);
    EXPECT_EQ(Equipped(3), paint);
    EXPECT_EQ(Equipped(0), blaster);
    EXPECT_EQ(Equipped(1), boots);
    // Wings became owned through its saved id, yet nothing is equipped for its kind: restoring an
    // item doesn't equip it.
    EXPECT_EQ(Equipped(2), nullptr);
}

TEST_F(ItemShopTest, AffordableItemsAreTheUnownedOnesInKindOrderOneZeroTwoThree)
{
    Stock(0, "Blaster", 1, 10);
    Stock(0, "Cannon", 2, 1000);
    InventoryItem* const boots = Stock(1, "Boots", 3, 5);
    Stock(2, "Wings", 4, 20);
    Stock(3, "Paint", 5, 1);
    // Boots cost 5 of the 30 coins, leaving 25. Blaster at 10, Wings at 20 and Paint at 1 each
    // fit, though together they cost 31, so items are judged one by one. Cannon at 1000 is too
    // dear, and Boots are left out because they are owned.
    m_State->SetCoins(30);
    m_Shop->BuyItem(boots);
    ItemShop::ItemList* const affordable = m_Shop->GetAffordableItems();
    std::vector<std::string> names;
    for (int32_t index = 0; index < affordable->get_Count(); ++index)
    {
        char name[32];
        ManagedStringToUtf8(affordable->get_Item(index)->get_Data()->get_DisplayName(), name, sizeof name);
        names.emplace_back(name);
    }
    // The comparison covers order as well as content, so a change in the order of kinds would fail
    // here too.
    EXPECT_EQ(names, (std::vector<std::string>{"Blaster", "Wings", "Paint"}));
}
} // namespace
