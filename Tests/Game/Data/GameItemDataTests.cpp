// The shop's items written by the data builder, then read back by the player
// started in this process.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ItemDataKind1.h"
#include "Game/Shared/Items/Kind2ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"
#include "Tests/Game/Data/BuiltPlayerTest.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// Both suites describe their player through this function: the two managed assemblies and the
// given items. The loading suite passes the result to StartPlayer and the refusal test passes it
// to the build alone, so a refused catalogue differs from the accepted one only in its items.
PlayerDataDescription ItemPlayerData(std::vector<GameItemDescription> items)
{
    PlayerDataDescription description;
    description.assemblies = {"DerozEngine.dll", "DerozGame.dll"};
    description.items = std::move(items);
    return description;
}

// Only kind, id, name and upgrades are set; other fields keep the description's defaults. Values
// are passed on unchecked, which lets the refusal test ask for kind -1 or upgrade type 4.
GameItemDescription Item(const int32_t kind, const int32_t id, const char* name, std::vector<int32_t> upgradeTypes = {})
{
    GameItemDescription item;
    item.kind = kind;
    item.itemId = id;
    item.name = name;
    // Every number of an upgrade derives from its type, so a reader can recompute it: type 3 gives
    // price 30, amount 3 and value 1.5.
    for (const int32_t type : upgradeTypes)
        item.upgrades.push_back({"Upgrade", type, 10 * type, type, 0.5f * float(type), "Better"});
    return item;
}

// One item of each kind; kind 0 and kind 1 share the id 1.
std::vector<GameItemDescription> Catalogue()
{
    // The weapon's values differ from field to field, so two swapped fields would show when read
    // back. 1.5 and 0.25 are exact in binary, which lets the test compare them with plain
    // equality.
    GameItemDescription weapon = Item(0, 1, "Blaster", {1, 2, 3});
    weapon.price = 250;
    weapon.text = "Shoots";
    weapon.intValue = 3;
    weapon.floatValue = 1.5f;
    weapon.sortOrder = 2;
    weapon.fireInterval = 0.25f;
    // An id has to be unique only within its kind, so this item is accepted beside the Blaster,
    // while two items of kind 2 with id 5 are refused below.
    GameItemDescription wing = Item(1, 1, "Wing", {2});
    wing.mount = 1;
    GameItemDescription engine = Item(2, 4, "Engine");
    engine.mount = 2;
    // This order is what LoadItem's index counts. Paint stays without upgrades to cover the empty
    // list.
    return {weapon, wing, engine, Item(3, 7, "Paint")};
}

// Each suite passes its own name, so the refusal test can delete its folder without touching the
// running player's data.
std::filesystem::path ItemRunFolder(const char* name)
{
    return std::filesystem::path(DEROZ_GAME_TEST_FOLDER) / name;
}

class GameItemDataTests : public BuiltPlayerTest
{
protected:
    // Runs once before the suite's first test. All its tests share one player and its loaded
    // items, so they should leave those items unchanged.
    static void SetUpTestSuite()
    {
        StartPlayer(ItemRunFolder("items"), ItemPlayerData(Catalogue()), "deroz_game_data_tests", true);
    }

    static void TearDownTestSuite() { StopPlayer(); }

    // Item i of the catalogue, after the file's four scripts, which load
    // first as a resource's dependencies do.
    static game::ItemData* LoadItem(const int64_t index)
    {
        // Converting the pointer to an Object is what loads the script. A script that fails to
        // load gives null, which the callers' assertions report.
        for (int64_t script = 1; script <= 4; ++script)
        {
            PPtr<Object> pointer;
            pointer.SetInstanceID(GetPersistentManager().GetInstanceIDFromPathAndLocalID(GameItems::kItemFile, script));
            if (static_cast<Object*>(pointer) == nullptr)
                return nullptr;
        }
        // Local ids 1 to 4 belong to the scripts, so index 0 is id 5 and index 3 is id 8. A fifth
        // script would shift every item.
        const int32_t instanceID =
            GetPersistentManager().GetInstanceIDFromPathAndLocalID(GameItems::kItemFile, 4 + index + 1);
        PPtr<MonoBehaviour> behaviour;
        behaviour.SetInstanceID(instanceID);
        MonoBehaviour* const loaded = behaviour;
        // The cast itself checks nothing; the tests establish the class through get_Kind and
        // dynamic_cast.
        return loaded != nullptr ? reinterpret_cast<game::ItemData*>(loaded->GetInstance()) : nullptr;
    }

    static std::string Utf8(System::String* text) { return text != nullptr ? DerozGame::Utf8Text(text) : "(null)"; }
};

TEST_F(GameItemDataTests, EachKindLoadsAsItsItemClassWithItsFields)
{
    const struct
    {
        int32_t kind, id;
        const char* name;
    } expected[] = {{0, 1, "Blaster"}, {1, 1, "Wing"}, {2, 4, "Engine"}, {3, 7, "Paint"}};
    for (int64_t i = 0; i < 4; ++i)
    {
        game::ItemData* const item = LoadItem(i);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->get_Kind(), expected[i].kind) << i;
        EXPECT_EQ(item->get_ItemId(), expected[i].id) << i;
        EXPECT_EQ(Utf8(item->get_DisplayName()), expected[i].name) << i;
    }

    // The loop above sees items only through their base class. The casts prove the concrete class
    // of kinds 0 to 2 and reach the fields declared there.
    auto* const weapon = dynamic_cast<game::gameplay::WeaponData*>(LoadItem(0));
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->get_Price(), 250);
    EXPECT_EQ(Utf8(weapon->get_AssetRef3()), "Shoots");
    EXPECT_EQ(weapon->get_IntValue(), 3);
    EXPECT_EQ(weapon->get_FloatValue(), 1.5f);
    EXPECT_EQ(weapon->get_SortOrder(), 2);
    EXPECT_EQ(weapon->fireInterval, 0.25f);
    auto* const wing = dynamic_cast<game::gameplay::ItemDataKind1*>(LoadItem(1));
    ASSERT_NE(wing, nullptr);
    EXPECT_EQ(wing->mountFlag, 1);
    auto* const engine = dynamic_cast<game::framework::Kind2ItemData*>(LoadItem(2));
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->MountNumber, 2);
}

TEST_F(GameItemDataTests, EachItemLoadsFromItsKindsCatalogueFolder)
{
    const char* const names[] = {"Blaster", "Wing", "Engine", "Paint"};
    for (int32_t kind = 0; kind < 4; ++kind)
    {
        System::ArrayOf<game::ItemData*>* const loaded = DerozEngine::Resources::LoadAll<game::ItemData>(
            System::String::NewUtf8(game::literals::ItemKindPaths[kind]));
        ASSERT_NE(loaded, nullptr) << kind;
        // Exactly one: an item filed under the wrong kind would leave one folder empty and give
        // another two.
        ASSERT_EQ(loaded->Length(), 1) << game::literals::ItemKindPaths[kind];
        EXPECT_EQ((*loaded)[0]->get_Kind(), kind);
        EXPECT_EQ(Utf8((*loaded)[0]->get_DisplayName()), names[kind]);
    }
}

TEST_F(GameItemDataTests, UpgradeOffersLoadInTheirOrder)
{
    // Checked first because the calls below dereference LoadItem's result directly.
    ASSERT_NE(LoadItem(0), nullptr);
    ASSERT_NE(LoadItem(3), nullptr);
    System::ArrayOf<game::gameplay::ShopEntry*>* const upgrades = LoadItem(0)->get_Upgrades();
    ASSERT_NE(upgrades, nullptr);
    ASSERT_EQ(upgrades->Length(), 3);
    // The catalogue listed types 1, 2 and 3, so index u holds type u + 1; index 1 costs 20 and has
    // the value 1.0.
    for (int32_t u = 0; u < 3; ++u)
    {
        game::gameplay::ShopEntry* const entry = (*upgrades)[u];
        ASSERT_NE(entry, nullptr) << u;
        EXPECT_EQ(entry->get_UpgradeType(), u + 1);
        EXPECT_EQ(entry->get_Price(), 10 * (u + 1));
        EXPECT_EQ(entry->get_Amount(), u + 1);
        EXPECT_EQ(entry->get_Value(), 0.5f * float(u + 1));
        EXPECT_EQ(Utf8(entry->get_Title()), "Upgrade");
        EXPECT_EQ(Utf8(entry->get_Description()), "Better");
    }
    // An item without upgrades reads back as an empty array, not as null.
    ASSERT_NE(LoadItem(3)->get_Upgrades(), nullptr);
    EXPECT_EQ(LoadItem(3)->get_Upgrades()->Length(), 0);
}

// Each broken catalogue stops the build.
TEST(GameItemRefusalTests, BrokenCataloguesAreRefused)
{
    const struct
    {
        const char* what;
        std::vector<GameItemDescription> items;
    } cases[] = {
        {"an id given twice within a kind", {Item(2, 5, "A"), Item(2, 5, "B")}},
        {"a kind above 3", {Item(4, 1, "A")}},
        {"a negative kind", {Item(-1, 1, "A")}},
        {"upgrade types out of order", {Item(0, 1, "A", {2, 1})}},
        {"an upgrade type given twice", {Item(0, 1, "A", {1, 1})}},
        {"an upgrade type of 0", {Item(0, 1, "A", {0})}},
        {"an upgrade type above 3", {Item(0, 1, "A", {1, 4})}},
    };
    const std::filesystem::path folder = ItemRunFolder("refused-items");
    for (const auto& broken : cases)
    {
        // Made anew for each case, since the end of the loop removes the whole tree.
        std::filesystem::create_directories(folder / "Data");
        const std::string data = (folder / "Data").string();
        EXPECT_FALSE(BuildPlayerDataInFreshEngine(data.c_str(), ItemPlayerData(broken.items), "deroz_game_data_tests"))
            << broken.what;
        // A refused build must also leave no item file that a player could pick up.
        EXPECT_FALSE(std::filesystem::exists(folder / "Data" / GameItems::kItemFile)) << broken.what;
        // The scripting runtime is torn down after each case, so the next build does not start on
        // the previous one's state.
        CleanupScriptingRuntime();
        std::filesystem::remove_all(folder);
    }
}
} // namespace
