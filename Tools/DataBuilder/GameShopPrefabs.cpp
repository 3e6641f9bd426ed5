#include "Tools/DataBuilder/GameShopPrefabs.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ItemDataKind1.h"
#include "Game/Shared/Items/ItemDataKind3.h"
#include "Game/Shared/Items/Kind2ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Game/Shared/Scenery/PaletteColourizer.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/GameFrameworkPrefabs.h"
#include "Tools/DataBuilder/GamePrefabParts.h"
#include "Tools/DataBuilder/GamePrefabs.h"
#include "Tools/DataBuilder/GameWeaponPrefabs.h"

namespace
{
constexpr int kModelSide = 8;
constexpr const char* kPaletteFolder = "ItemPalettes";

// A model: its sprite drawn with the built-in sprite material.
void AddModelSprite(GamePrefabs& prefabs, Deroz::GameObject& gameObject, Sprite& sprite)
{
    SpriteRenderer& renderer = prefabs.Add<SpriteRenderer>(gameObject);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(prefabs.SpriteMaterial().GetInstanceID(), 0);
    renderer.SetSprite(sprite.GetInstanceID());
}

Sprite* MakeSprite(GamePrefabs& prefabs, const char* const name, const ColorRGBA32 colour)
{
    // Half a unit wide.
    return MakeArtSprite(prefabs, name, colour, 0.5f);
}

// What the shop's details say of each item under its name.
constexpr std::pair<const char*, const char*> kItemDescriptions[] = {
    {"Blaster", "Your craft's own gun: quick, light shots."},
    {"Heavy Blaster", "Heavier shots, fired at a slower pace."},
    {"Wing", "Fires a salvo of missiles now and then."},
    {"Fin", "A swept fin for the back of your craft."},
    {"Pod", "A pod that rides along behind your craft."},
    {"Standard Paint", "The craft's own silver finish."},
    {"Red Paint", "A bold red finish for your craft."},
};

const char* DescriptionOf(const char* const name)
{
    for (const auto& [item, description] : kItemDescriptions)
    {
        if (std::strcmp(item, name) == 0)
            return description;
    }
    return "";
}

// The catalogue entry's common fields; its icon in the shop and in the HUD's
// row of worn items is the model's sprite.
template <class Data>
Data* MakeItem(GamePrefabs& prefabs, const int kind, const char* const name, const int id, const int price,
               const int sortOrder, Deroz::GameObject& model, Sprite& icon)
{
    Data* const item = prefabs.MakeListedAsset<Data>(game::literals::ItemKindPaths[kind], name);
    if (item == nullptr)
        return nullptr;
    item->itemId = id;
    item->price = price;
    item->sortOrder = sortOrder;
    item->prefab = GamePrefabs::Managed<DerozEngine::GameObject>(model);
    item->assetRef1 = GamePrefabs::Managed<DerozEngine::Sprite>(icon);
    item->assetRef2 = item->assetRef1;
    item->assetRef3 = System::String::NewUtf8(DescriptionOf(name));
    item->upgrades = System::ArrayOf<game::gameplay::ShopEntry*>::From(
        System::Array::New(game::gameplay::ShopEntry::s_Class, intptr_t(0)));
    return item;
}

// The weapon's upgrades, one of each type, named for what the launcher does
// with the type: 1 shortens the interval, 2 raises the damage, 3 the speed.
void AddWeaponUpgrades(GamePrefabs& prefabs, const char* const name, game::ItemData& item)
{
    constexpr const char* kTitles[] = {"Rate", "Damage", "Speed"};
    constexpr const char* kDescriptions[] = {"Less time between shots.", "Each shot does more damage.",
                                             "Shots fly faster."};
    auto* const upgrades = System::ArrayOf<game::gameplay::ShopEntry*>::From(
        System::Array::New(game::gameplay::ShopEntry::s_Class, intptr_t(3)));
    for (int type = 1; type <= 3; ++type)
    {
        auto* const entry = ManagedNew<game::gameplay::ShopEntry>();
        entry->title = System::String::NewUtf8(kTitles[type - 1]);
        entry->upgradeType = type;
        entry->price = 100 * type;
        entry->amount = 1;
        entry->value = 0.1f;
        entry->description = System::String::NewUtf8(kDescriptions[type - 1]);
        if (Sprite* const icon = MakeUpgradeIcon(prefabs, name, type))
            entry->icon = GamePrefabs::Managed<DerozEngine::Sprite>(*icon);
        (*upgrades)[intptr_t(type - 1)] = entry;
    }
    item.upgrades = upgrades;
}

bool AddWeapon(GamePrefabs& prefabs, const char* const name, const char* const modelName, const int id, const int price,
               const int sortOrder, const char* const bullet, const float interval, Sprite& sprite)
{
    Deroz::GameObject* const model = prefabs.MakePrefab(modelName);
    if (model == nullptr)
        return false;
    AddModelSprite(prefabs, *model, sprite);
    Deroz::GameObject& muzzle = prefabs.AddChild(*model, "Muzzle", Vector3f(0.3f, 0.0f, 0.0f));
    auto* const launcher = prefabs.AddScript<game::WeaponLauncher>(*model);
    auto* const weapon = MakeItem<game::gameplay::WeaponData>(prefabs, 0, name, id, price, sortOrder, *model, sprite);
    Deroz::GameObject* const projectile = prefabs.Find(bullet);
    if (launcher == nullptr || weapon == nullptr || projectile == nullptr)
        return false;
    launcher->muzzle = GamePrefabs::Managed<DerozEngine::Transform>(*muzzle.QueryTransform());
    // The bonuses the "Damage" and "Speed" upgrades raise by a quarter each.
    launcher->damageBonus = kPlayerShotBonus;
    launcher->speedBonus = kPlayerShotBonus;
    weapon->projectilePrefab = GamePrefabs::Managed<DerozEngine::GameObject>(*projectile);
    weapon->fireInterval = interval;
    AddWeaponUpgrades(prefabs, name, *weapon);
    return true;
}

template <class Data>
Data* AddWorn(GamePrefabs& prefabs, const int kind, const char* const name, const char* const modelName, const int id,
              const int price, const int sortOrder, Sprite& sprite)
{
    Deroz::GameObject* const model = prefabs.MakePrefab(modelName);
    if (model == nullptr)
        return nullptr;
    AddModelSprite(prefabs, *model, sprite);
    return MakeItem<Data>(prefabs, kind, name, id, price, sortOrder, *model, sprite);
}

game::gameplay::DecorationPalette* MakePalette(GamePrefabs& prefabs, const char* const name,
                                               const DerozEngine::Color colour)
{
    auto* const palette = prefabs.MakeListedAsset<game::gameplay::DecorationPalette>(kPaletteFolder, name);
    if (palette == nullptr)
        return nullptr;
    palette->colors = System::ArrayOf<DerozEngine::Color>::From(
        System::Array::New(ManagedClassOf<DerozEngine::Color>(), intptr_t(1)));
    (*palette->colors)[0] = colour;
    return palette;
}
} // namespace

bool AddShopPrefabs(GamePrefabs& prefabs)
{
    // Item ids are unique over every kind: the save keeps the owned items by
    // id alone and a load skips an id it met before, so the kinds number
    // their items from 1, 11, 21 and 31.
    // Each part worn on the craft has a sprite of its own shape; the shop
    // and the row of worn items show it too.
    const ColorRGBA32 gearColour(90, 220, 120, 255);
    Sprite* const gun = MakeSprite(prefabs, "BlasterGunPart", ColorRGBA32(200, 200, 210, 255));
    Sprite* const cannon = MakeSprite(prefabs, "HeavyBlasterCannonPart", ColorRGBA32(150, 155, 175, 255));
    Sprite* const wingSprite = MakeSprite(prefabs, "WingPart", gearColour);
    Sprite* const finSprite = MakeSprite(prefabs, "FinPart", gearColour);
    Sprite* const podSprite = MakeSprite(prefabs, "PodPart", gearColour);
    Sprite* const paint = MakeSprite(prefabs, "PaintTrimPart", ColorRGBA32(255, 255, 255, 255));
    if (gun == nullptr || cannon == nullptr || wingSprite == nullptr || finSprite == nullptr || podSprite == nullptr ||
        paint == nullptr)
        return false;

    if (!AddWeapon(prefabs, kStarterWeaponName, "PlayerBlaster", kStarterWeaponId, 0, 0, kPlayerBulletPrefabNames[0],
                   0.25f, *gun) ||
        !AddWeapon(prefabs, "Heavy Blaster", "PlayerHeavyBlaster", 2, 300, 1, kPlayerBulletPrefabNames[1], 0.4f,
                   *cannon))
        return false;

    auto* const wing = AddWorn<game::gameplay::ItemDataKind1>(prefabs, 1, "Wing", "WingModel", 11, 0, 0, *wingSprite);
    auto* const fin = AddWorn<game::gameplay::ItemDataKind1>(prefabs, 1, "Fin", "FinModel", 12, 200, 1, *finSprite);
    auto* const pod = AddWorn<game::framework::Kind2ItemData>(prefabs, 2, "Pod", "PodModel", 21, 250, 0, *podSprite);
    if (wing == nullptr || fin == nullptr || pod == nullptr)
        return false;
    wing->mountFlag = 0;
    // The tutorial waits for the equipped kind-1 item's missile salvo.
    Deroz::GameObject* const wingModel = prefabs.Find("WingModel");
    if (wingModel == nullptr || !ArmWithMissileLauncher(prefabs, *wingModel))
        return false;
    wing->intValue = 1;
    wing->floatValue = kMissileLauncherCooldown;
    fin->mountFlag = 0;
    pod->MountNumber = 0;

    // The weapon's model: its colourizer tints the child whose name carries
    // the palette marker and ends in the palette's first index.
    Deroz::GameObject* const model = prefabs.MakePrefab("WeaponModel");
    if (model == nullptr || prefabs.AddScript<game::gameplay::PaletteColourizer>(*model) == nullptr)
        return false;
    AddModelSprite(prefabs, prefabs.AddChild(*model, "Palette1"), *paint);
    // The model's white sprite takes the paint's colour on the craft; the
    // shop's tile and the row of worn items show a swatch in that colour (a
    // ball, unlike the weapons' badges).
    const std::pair<const char*, DerozEngine::Color> paints[] = {
        {"Standard", DerozEngine::Color{0.8f, 0.8f, 0.85f, 1.0f}}, {"Red", DerozEngine::Color{0.9f, 0.2f, 0.2f, 1.0f}}};
    for (int index = 0; index < 2; ++index)
    {
        const std::string name = std::string(paints[index].first) + " Paint";
        const DerozEngine::Color colour = paints[index].second;
        const auto byte = [](const float channel) { return uint8_t(channel * 255.0f + 0.5f); };
        Sprite* const icon = MakeSprite(prefabs, (std::string(paints[index].first) + "PaintSwatch").c_str(),
                                        ColorRGBA32(byte(colour.r), byte(colour.g), byte(colour.b), byte(colour.a)));
        auto* const item = icon == nullptr
                               ? nullptr
                               : MakeItem<game::gameplay::ItemDataKind3>(prefabs, 3, name.c_str(), 31 + index,
                                                                         index == 0 ? 0 : 150, index, *model, *icon);
        auto* const palette = MakePalette(prefabs, paints[index].first, colour);
        if (item == nullptr || palette == nullptr)
            return false;
        item->payload = palette;
    }
    return true;
}
