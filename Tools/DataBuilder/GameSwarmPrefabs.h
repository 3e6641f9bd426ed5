#pragma once

#include <cstdint>

#include "Tools/DataBuilder/StageCanvases.h"

// The swarm boss's prefabs and the player-side and stage pieces around it
// (AddSwarmPrefabs, GamePrefabs.h):
//  "SwarmNode": the ring's tether node, orbiting the boss at the ring's
//    radius: its line and edge collider to its partner, a trigger circle, a
//    kinematic body, the orbiter's three tinted child sprites (the first,
//    "Sprite", holds the flashing "Core") and the burst it leaves;
//  "SwarmNodeBurst": a broken node's burst, a sprite whose Animator swells it
//    once over kSwarmNodeBurstSeconds; leaving that state destroys it;
//  "Weapons/SwarmBlaster": the boss's and the minions' first weapon, the
//    "EnemyGun" firing plain bullets every 0.8 s;
//  "SwarmMinion": a steady shooter of the hostile side wearing the swarm
//    blaster, the wave minion of the definition "Enemies/SwarmMinion";
//  "SpreadShot": a shot fanning out into four plain bullets;
//  "SwarmGun": the boss's final weapon, the model of the item
//    "Weapons/SwarmSpread" firing spread shots;
//  "SwarmBoss": the boss (the swarm blaster first, the spread gun last),
//    instantiating "SwarmNode" six times for each ring; it fires only in its
//    Animator's "Attack", which each shot's "Fire" enters for
//    kSwarmAttackSeconds;
//  "DamageAura": the aura field the item "Items/Gear/Aura" (kind 1) equips;
//  "Attractor" and "AttractorLauncher": the unique actor and its launcher;
//  "ItemCrate": a crate drifting left that equips the aura when touched;
//  "ContactHazard": a hazard hurting the player and absorbing player shots;
//  "Armour": the armour's visual with its "Visual" and hidden "Upgrade".
inline constexpr const char* kSwarmNodePrefabName = "SwarmNode";
inline constexpr const char* kSwarmNodeBurstPrefabName = "SwarmNodeBurst";
inline constexpr float kSwarmNodeBurstSeconds = 0.4f;
inline constexpr float kSwarmAttackSeconds = 0.25f;
inline constexpr const char* kSwarmMinionPrefabName = "SwarmMinion";
inline constexpr const char* kSpreadShotPrefabName = "SpreadShot";
inline constexpr const char* kSwarmGunPrefabName = "SwarmGun";
inline constexpr const char* kSwarmBossPrefabName = "SwarmBoss";
inline constexpr const char* kDamageAuraPrefabName = "DamageAura";
inline constexpr const char* kAttractorPrefabName = "Attractor";
inline constexpr const char* kAttractorLauncherPrefabName = "AttractorLauncher";
inline constexpr const char* kItemCratePrefabName = "ItemCrate";
inline constexpr const char* kContactHazardPrefabName = "ContactHazard";
inline constexpr const char* kArmourPrefabName = "Armour";

inline constexpr const char* kSwarmMinionDefinitionFolder = "Enemies";
inline constexpr const char* kSwarmMinionDefinitionName = "SwarmMinion";
inline constexpr const char* kSwarmWeaponFolder = "Weapons";
inline constexpr const char* kSwarmWeaponName = "SwarmSpread";
inline constexpr const char* kSwarmBlasterName = "SwarmBlaster";
inline constexpr float kSwarmBlasterInterval = 0.8f;
inline constexpr float kSwarmSpreadInterval = 1.2f;
// The aura's item: kind 1, listed under "Items/Gear/Aura".
inline constexpr const char* kAuraItemName = "Aura";
inline constexpr int32_t kAuraItemId = 107;
inline constexpr int32_t kAuraItemPrice = 250;

inline constexpr float kSwarmBossHealth = 200.0f;
inline constexpr float kSwarmMinionHealth = 10.0f;
inline constexpr float kSwarmNodeRadius = 0.3f;
inline constexpr float kAuraRadius = 1.2f;
inline constexpr float kAuraDamage = 5.0f;

// "Stages/Test_Swarm": two armed enemies whose kills the next wave waits for,
// then the swarm boss.
inline constexpr const char* kSwarmTestStage = "Stages/Test_Swarm";
StageCanvasDescription GetSwarmTestStage();
