#pragma once

// The item shop's catalogue (AddShopPrefabs, GamePrefabs.h): the items the
// shop loads from "Items/Weapons", "Items/Gear", "Items/Mounts" and
// "Items/Decorations", each with the model the player wears, the first of
// each kind free and sorted first (the starter items of a first start):
//  kind 0 "Blaster" (plain bullets every 0.25 s, upgrades of types 1 to 3)
//    and "Heavy Blaster" (heavy bullets every 0.4 s, 300 coins): models
//    "PlayerBlaster", "PlayerHeavyBlaster", weapon launchers firing from
//    their "Muzzle";
//  kind 1 "Wing" and "Fin" (200 coins) on the kind-1 mount's anchor; the
//    wing, the first and the one the tutorial equips, fires the player's
//    missiles when used (its model a missile launcher);
//  kind 2 "Pod" (250 coins), on the kind-2 mount's first anchor;
//  kind 3 "Standard Paint" and "Red Paint" (150 coins): the weapon's model
//    "WeaponModel" (its sprite child "Palette1" coloured by its palette
//    colourizer) with the palettes "ItemPalettes/Standard" and
//    "ItemPalettes/Red".
inline constexpr const char* kStarterWeaponName = "Blaster";
inline constexpr int kStarterWeaponId = 1;
