#pragma once

#include "Tools/DataBuilder/StageCanvases.h"

// The stage boss, its weapons and the hazards it leaves (AddBossPrefabs,
// GamePrefabs.h):
//  "BossBullet": a hostile kinematic trigger shot; the sprite shot and the
//    twin turret's shots.
//  "BossMine": a TimedMine with a trigger circle; "BossMissile": a dynamic
//    HomingMissile without gravity; "ClawArm": a kinematic claw whose first
//    sprite is its stretched "Segment", its rope the "Rope" particles.
//  "PowerCapsule": a spinning actor of hit tier 0 that the player collects.
//  "StageBoss": the StageBoss with its parts ("Body" first, whose animator
//    would be the boss's), the turret, sound, pod and mine parts, the cover
//    with its two sprites, the warning sprite and the BossGun two levels
//    down ("GunMount/Gun"); a palette per variant under "BossPalettes". It
//    wears the weapon item "Weapons/BossBlaster" (the enemy gun firing boss
//    bullets every 0.75 s) on its "WeaponMount".
// A wave spawns the boss of variant v by the enemy name "StageBoss@v": the
// stage canvases give it a BossDefinition of that variant.
inline constexpr const char* kBossBulletPrefabName = "BossBullet";
inline constexpr const char* kBossMinePrefabName = "BossMine";
inline constexpr const char* kBossMissilePrefabName = "BossMissile";
inline constexpr const char* kClawArmPrefabName = "ClawArm";
inline constexpr const char* kPowerCapsulePrefabName = "PowerCapsule";
inline constexpr const char* kStageBossPrefabName = "StageBoss";
inline constexpr const char* kBossPaletteFolder = "BossPalettes";
inline constexpr const char* kBossBlasterName = "BossBlaster";
inline constexpr const char* kBossTestStage = "Stages/Test_Boss";

// "Stages/Test_Boss": two armed enemies, then the variant-1 stage boss once
// they are killed.
StageCanvasDescription GetBossTestStage();
