#pragma once

// The shots' prefabs (AddWeaponPrefabs, GamePrefabs.h), each a kinematic 2D
// body with a trigger circle of radius kBulletRadius and a sprite, flying at
// kBulletSpeed for kBulletDamage with a variance of kBulletVariance:
//  "Bullet": the plain bullet;
//  "HeavyBullet": doubles its damage to actors;
//  "IncendiaryBullet": sets what it hits burning through the pooled "Burn";
//  "SplittingBullet": breaks into a ring of four from its own pool;
//  "Burn": the burn effect an incendiary hit attaches;
//  "PlayerBullet", "PlayerHeavyBullet": the player's weapons' plain and heavy
//    bullets at half kBulletSpeed and kBulletDamage, which the player's
//    launchers raise by kPlayerShotBonus of both: an un-upgraded shot flies
//    and hits as the plain one, and the launcher's "Damage" and "Speed"
//    upgrades, each a quarter more bonus, have a bonus to raise;
//  "EnemyBullet": the enemies' plain bullet;
//  "EnemyGun": a weapon launcher firing from its "Muzzle", the model of the
//    weapon item "Weapons/EnemyBlaster" (enemy bullets every 0.5 s);
//  "ArmedEnemy": a hostile armed actor of 30 health with a trigger box and
//    the sprite, wearing the enemy blaster on its "WeaponMount" (a plain
//    armed actor fires only through derived types, so it does not fire);
//  "ArmedCharger": the same as a charger, which dashes about the view and
//    fires the blaster at the player;
//  "VariantShooter": a variant shooter of 30 health whose three looks
//    ("LookA", "LookB", "LookC", each tinted, with its "WeaponMount" and the
//    blaster) the level's tier picks; each look's Animator plays "Shoot"
//    (nothing in the game calls a variant shooter's shot: it never fires by
//    itself).
inline constexpr const char* kBulletPrefabNames[] = {"Bullet", "HeavyBullet", "IncendiaryBullet", "SplittingBullet"};
inline constexpr const char* kBurnPrefabName = "Burn";
inline constexpr const char* kPlayerBulletPrefabNames[] = {"PlayerBullet", "PlayerHeavyBullet"};
inline constexpr float kPlayerShotBonus = 1.0f;
inline constexpr float kBulletRadius = 0.1f;
inline constexpr float kBulletSpeed = 8.0f;
inline constexpr float kBulletDamage = 10.0f;
inline constexpr float kBulletVariance = 2.0f;
inline constexpr const char* kEnemyBulletPrefabName = "EnemyBullet";
inline constexpr const char* kEnemyGunPrefabName = "EnemyGun";
inline constexpr const char* kArmedEnemyPrefabName = "ArmedEnemy";
inline constexpr const char* kArmedChargerPrefabName = "ArmedCharger";
inline constexpr const char* kVariantShooterPrefabName = "VariantShooter";
inline constexpr const char* kVariantShooterLooks[] = {"LookA", "LookB", "LookC"};
inline constexpr const char* kEnemyWeaponFolder = "Weapons";
inline constexpr const char* kEnemyWeaponName = "EnemyBlaster";
inline constexpr float kEnemyFireInterval = 0.5f;
inline constexpr float kArmedEnemyHealth = 30.0f;
