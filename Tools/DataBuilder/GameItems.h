#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Tools/DataBuilder/ManagedAssetFile.h"

// One upgrade offer of an item.
struct ShopEntryDescription
{
    std::string title;
    // 1 to 3: the saved upgrade number.
    int32_t upgradeType = 1;
    int32_t price = 0;
    int32_t amount = 0;
    float value = 0.0f;
    std::string description;
};

// One item of the shop, by kind: 0 a weapon, 1 and 2 equipment of the two
// mounts, 3 a decoration.
struct GameItemDescription
{
    int32_t kind = 0;
    // Unique within the kind: the save file keys owned items by kind and id.
    int32_t itemId = 0;
    std::string name;
    int32_t price = 0;
    std::string text;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    int32_t sortOrder = 0;
    // Kind 0: the weapon's seconds between shots.
    float fireInterval = 0.0f;
    // Kind 1: the mount flag; kind 2: the mount number.
    int32_t mount = 0;
    // Upgrade types in rising order, each from 1 to 3.
    std::vector<ShopEntryDescription> upgrades;
};

class ResourceManager;
class SerializedFileWriter;

// The shop's items as assets of the game's image ("DerozGame.dll", which the
// player data's assemblies must list): the item data class of each kind with
// its fields and upgrade offers, with the scripts of the four classes, all in
// "gameitems.assets" (scripts first, then the items in described order).
// Each item is listed in the resource table under its kind's catalogue
// folder ("Items/Weapons/<name>" and so on), where the shop loads them.
class GameItems
{
public:
    static constexpr const char* kItemFile = "gameitems.assets";

    // False, with the failure printed, for a kind outside 0 to 3, an id given
    // twice within a kind, an upgrade type outside 1 to 3 or not above the
    // one before, or a class the open assemblies lack.
    bool MakeAssets(const std::vector<GameItemDescription>& items);
    // Writes the item file into the folder; false, with the failure printed,
    // when it cannot be written.
    bool WriteItemFile(const char* folder) const { return m_File.Write(folder, kItemFile); }
    // Lists each item in the resource table, mapped in the file's writer.
    void AddResourcesTo(ResourceManager& manager, SerializedFileWriter& writer) const;

private:
    ManagedAssetFile m_File;
    std::vector<std::pair<std::string, int32_t>> m_Resources;
};
