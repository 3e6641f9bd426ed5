/*
 * Checks that loading the shop catalogue turns item definitions into sorted lists, one per kind.
 * The engine's resource loading call is replaced by a function that answers from a shared table of
 * folders, so a test must fill that table before it calls LoadCatalog. The results are then read
 * both from the separate lists and from the dictionary keyed by kind.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemDataKind3.h"
#include "Game/Shared/Items/ItemShop.h"
#include "Game/Shared/Items/WeaponData.h"
#include "NodeGraphTestSupport.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Support/InternalCallStandIn.h"

namespace
{
using game::ItemShop;

// LoadAll answers the definitions put at a kind's folder, else none.
std::vector<std::pair<std::string, System::ArrayOf<DerozEngine::Object*>*>>& Folders()
{
    // One table lives for the whole process because the replacement is a plain function with no
    // fixture to read from. SetUp empties it so entries don't carry over between tests.
    static std::vector<std::pair<std::string, System::ArrayOf<DerozEngine::Object*>*>> folders;
    return folders;
}

System::ArrayOf<DerozEngine::Object*>* CatalogLoadAll(System::String* path, System::Type*)
{
    char text[64];
    ManagedStringToUtf8(path, text, sizeof text);
    // The converted path must equal the folder key exactly. The requested type is ignored, so the
    // folder alone selects the definitions.
    for (const auto& [folder, items] : Folders())
    {
        if (folder == text)
            return items;
    }
    // An unlisted folder gives an empty array, not null. Kinds 1 and 2 take this path in the test
    // and end up with empty lists.
    return System::ArrayOf<DerozEngine::Object*>::From(System::Array::New(DerozEngine::Object::s_Class, 0));
}

class ItemCatalogTest : public NodeGraphTest
{
protected:
    void SetUp() override
    {
        NodeGraphTest::SetUp();
        StandInInternalCall("DerozEngine.Resources::LoadAll(System.String,System.Type)", &CatalogLoadAll);
        Folders().clear();
    }
    // LoadCatalog leaves the shop in this static pointer, so it is reset to keep the next test
    // from seeing the old shop.
    void TearDown() override { ItemShop::Instance = nullptr; }

    template <class T>
    static T* Item(const char* name, const int32_t sortOrder)
    {
        T* const data = MakeNamed<T>(name);
        data->sortOrder = sortOrder;
        return data;
    }
    // Builds the same managed array type that the replaced loading call returns, keeping the given
    // order.
    static System::ArrayOf<DerozEngine::Object*>* Objects(std::initializer_list<DerozEngine::Object*> objects)
    {
        System::ArrayOf<DerozEngine::Object*>* const array = System::ArrayOf<DerozEngine::Object*>::From(
            System::Array::New(DerozEngine::Object::s_Class, static_cast<intptr_t>(objects.size())));
        int32_t index = 0;
        for (DerozEngine::Object* const object : objects)
            (*array)[index++] = object;
        return array;
    }
};

TEST_F(ItemCatalogTest, LoadingWrapsEachKindsDefinitionsInSortOrderUnderTheirKinds)
{
    game::gameplay::WeaponData* const cannon = Item<game::gameplay::WeaponData>("Cannon", 1);
    game::gameplay::WeaponData* const blaster = Item<game::gameplay::WeaponData>("Blaster", 0);
    // Cannon has sort order 1 but comes first in the folder, so finding Blaster at index 0 proves
    // that loading sorts and doesn't just keep folder order.
    Folders() = {{game::literals::ItemKindPaths[0], Objects({cannon, blaster})},
                 {game::literals::ItemKindPaths[3], Objects({Item<game::gameplay::ItemDataKind3>("Paint", 0)})}};
    ItemShop* const shop = ManagedNew<ItemShop>();
    shop->Construct();
    shop->LoadCatalog();

    EXPECT_EQ(ItemShop::Instance, shop);
    ASSERT_EQ(shop->catalog0->get_Count(), 2);
    EXPECT_EQ(shop->catalog0->get_Item(0)->get_Data(), blaster);
    EXPECT_EQ(shop->catalog0->get_Item(1)->get_Data(), cannon);
    EXPECT_EQ(shop->catalog1->get_Count(), 0);
    EXPECT_EQ(shop->catalog2->get_Count(), 0);
    EXPECT_EQ(shop->catalog3->get_Count(), 1);
    EXPECT_EQ(shop->catalogByKind->get_Count(), 4);
    // The dictionary's keys are boxed integers, so the kind is boxed for the lookup. Pointers are
    // compared: both routes must reach the same list object, not equal copies.
    for (int32_t kind = 0; kind < 4; ++kind)
        EXPECT_EQ(shop->catalogByKind->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind)),
                  shop->GetCatalog(kind));
}
} // namespace
