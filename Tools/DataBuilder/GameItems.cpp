/*
 * Turns item descriptions into managed item objects in one asset file and lists them by resource
 * path. MakeAssets checks the whole list, registers the item scripts, then creates and fills each
 * item, keeping its path and instance ID in m_Resources. AddResourcesTo reads those pairs later,
 * so it has to follow MakeAssets; before that it has no items to list.
 */
#include "Tools/DataBuilder/GameItems.h"

#include <cstdio>
#include <set>
#include <utility>

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ItemDataKind1.h"
#include "Game/Shared/Items/ItemDataKind3.h"
#include "Game/Shared/Items/Kind2ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr const char* kGameAssembly = "DerozGame.dll";
// CheckItem holds kinds below this count, which keeps the later index into ItemKindPaths within 0
// to 3.
constexpr int32_t kItemKinds = 4;

// The caller passes the same set for every item, so duplicates are found across the whole list.
// The key is the pair of kind and id: id 5 may appear once in kind 0 and once in kind 1, but not
// twice in either.
bool CheckItem(const GameItemDescription& item, std::set<std::pair<int32_t, int32_t>>& ids)
{
    if (item.kind < 0 || item.kind >= kItemKinds)
    {
        std::fprintf(stderr, "The item '%s' has the kind %d, outside 0 to 3\n", item.name.c_str(), item.kind);
        return false;
    }
    if (!ids.insert({item.kind, item.itemId}).second)
    {
        std::fprintf(stderr, "The item '%s' has the id %d of another item of kind %d\n", item.name.c_str(), item.itemId,
                     item.kind);
        return false;
    }
    // Starting from 0 lets one comparison reject types below 1, repeats and falling order. Types
    // 1, 3 pass; 2, 2 fail at the second offer. An item can therefore carry at most three offers,
    // and none at all is accepted.
    int32_t previous = 0;
    for (const ShopEntryDescription& upgrade : item.upgrades)
    {
        if (upgrade.upgradeType <= previous || upgrade.upgradeType > 3)
        {
            std::fprintf(stderr, "The item '%s' offers the upgrade type %d after %d: types run from 1 to 3 in order\n",
                         item.name.c_str(), upgrade.upgradeType, previous);
            return false;
        }
        previous = upgrade.upgradeType;
    }
    return true;
}

System::String* Text(const std::string& text)
{
    return System::String::NewUtf8(text.c_str());
}

// Sets just the fields particular to a kind; those shared by all kinds are filled by MakeAssets.
// The one mount value goes to mountFlag for kind 1 and to MountNumber for kind 2, and is ignored
// for the others.
game::ItemData* MakeItemOfKind(const GameItemDescription& description)
{
    switch (description.kind)
    {
    case 0:
    {
        auto* const weapon = DerozEngine::ScriptableObject::CreateInstance<game::gameplay::WeaponData>();
        weapon->fireInterval = description.fireInterval;
        return weapon;
    }
    case 1:
    {
        auto* const item = DerozEngine::ScriptableObject::CreateInstance<game::gameplay::ItemDataKind1>();
        item->mountFlag = description.mount;
        return item;
    }
    case 2:
    {
        auto* const item = DerozEngine::ScriptableObject::CreateInstance<game::framework::Kind2ItemData>();
        item->MountNumber = description.mount;
        return item;
    }
    // After CheckItem this branch stands for kind 3; an unchecked kind would also end up here as a
    // decoration.
    default:
        return DerozEngine::ScriptableObject::CreateInstance<game::gameplay::ItemDataKind3>();
    }
}
} // namespace

// The checks run over the full list before anything is created, so a rejected description leaves
// the asset file and the resource list as they were. A script that cannot be added also stops the
// work before the first item is made.
bool GameItems::MakeAssets(const std::vector<GameItemDescription>& items)
{
    std::set<std::pair<int32_t, int32_t>> ids;
    for (const GameItemDescription& item : items)
    {
        if (!CheckItem(item, ids))
            return false;
    }
    // The scripts first: the items made afterwards find theirs and store it.
    for (const auto& [nameSpace, className] :
         {std::pair{"Gameplay", "WeaponData"}, std::pair{"Gameplay", "ItemDataKind1"},
          std::pair{"Framework", "Kind2ItemData"}, std::pair{"Gameplay", "ItemDataKind3"}})
    {
        if (m_File.AddScript(nameSpace, className, kGameAssembly, "items") == nullptr)
            return false;
    }

    for (const GameItemDescription& description : items)
    {
        game::ItemData* const item = MakeItemOfKind(description);
        // The item is registered by instance ID first and its fields are filled below; writing the
        // file is a separate, later call.
        m_File.AddAsset(item->GetInstanceID());
        item->set_name(Text(description.name));
        // The path joins the kind's folder and the item's name, as in "Items/Gear/Missile
        // Launcher" for kind 1. Names are not checked for repeats, so two items of one kind
        // sharing a name would share a path.
        m_Resources.emplace_back(std::string(game::literals::ItemKindPaths[description.kind]) + "/" + description.name,
                                 item->GetInstanceID());
        item->itemId = description.itemId;
        item->price = description.price;
        item->assetRef3 = Text(description.text);
        item->intValue = description.intValue;
        item->floatValue = description.floatValue;
        item->sortOrder = description.sortOrder;
        // The array is sized to the offers, so an item without upgrades gets an array of length
        // zero rather than a null field.
        auto* const upgrades = System::ArrayOf<game::gameplay::ShopEntry*>::From(
            System::Array::New(game::gameplay::ShopEntry::s_Class, intptr_t(description.upgrades.size())));
        for (size_t u = 0; u < description.upgrades.size(); ++u)
        {
            const ShopEntryDescription& offer = description.upgrades[u];
            auto* const entry = ManagedNew<game::gameplay::ShopEntry>();
            entry->title = Text(offer.title);
            entry->upgradeType = offer.upgradeType;
            entry->price = offer.price;
            entry->amount = offer.amount;
            entry->value = offer.value;
            entry->description = Text(offer.description);
            (*upgrades)[intptr_t(u)] = entry;
        }
        item->upgrades = upgrades;
    }
    return true;
}

void GameItems::AddResourcesTo(ResourceManager& manager, SerializedFileWriter& writer) const
{
    // The item file is added to the writer as an external and its assets are mapped through that
    // reference before the table entries are made from their instance IDs.
    m_File.MapInto(writer, writer.AddExternal(kItemFile));
    for (const auto& [name, instanceID] : m_Resources)
        m_File.AddResource(manager, name.c_str(), instanceID);
}
