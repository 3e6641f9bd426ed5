#pragma once

// The shots' prefabs (AddWeaponPrefabs, GamePrefabs.h), each a kinematic 2D
// body with a trigger circle of radius kBulletRadius and a sprite, flying at
// kBulletSpeed for kBulletDamage with a variance of kBulletVariance:
//  "Bullet": the plain bullet;
//  "HeavyBullet": doubles its damage to actors;
//  "IncendiaryBullet": sets what it hits burning through the pooled "Burn";
//  "SplittingBullet": breaks into a ring of four from its own pool;
//  "Burn": the burn effect an incendiary hit attaches.
inline constexpr const char* kBulletPrefabNames[] = {"Bullet", "HeavyBullet", "IncendiaryBullet", "SplittingBullet"};
inline constexpr const char* kBurnPrefabName = "Burn";
inline constexpr float kBulletRadius = 0.1f;
inline constexpr float kBulletSpeed = 8.0f;
inline constexpr float kBulletDamage = 10.0f;
inline constexpr float kBulletVariance = 2.0f;
