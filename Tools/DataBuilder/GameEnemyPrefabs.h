#pragma once

// The prefabs of the game's automatic shooters, spawners and pickups
// (AddEnemyPrefabs, GamePrefabs.h):
//  "Coin": a small gold sprite with a trigger circle, its pickup tone played
//    by its SoundEffect, and the CoinPickup (1 coin, drifting 3 units/s).
//  "TurretBullet": a kinematic body with a trigger circle and a Bullet for
//    the player's side; "MuzzleFlash": a sprite handed back after 0.1 s.
//  "Turret": an AutoTurret firing triple bursts of TurretBullets each second
//    from the "Muzzle" at the tip of its rotating "Barrel", its aim line a
//    LineRenderer of two points from the "LineOrigin".
//  "EnemySpawner": an EnemySpawner respawning every 3 s; the scene gives it
//    its definition.
inline constexpr const char* kCoinPrefabName = "Coin";
inline constexpr const char* kTurretBulletPrefabName = "TurretBullet";
inline constexpr const char* kMuzzleFlashPrefabName = "MuzzleFlash";
inline constexpr const char* kTurretPrefabName = "Turret";
inline constexpr const char* kEnemySpawnerPrefabName = "EnemySpawner";
