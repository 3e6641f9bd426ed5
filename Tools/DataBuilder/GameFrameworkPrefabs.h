#pragma once

#include <cstdint>

#include "Tools/DataBuilder/StageCanvases.h"

class GamePrefabs;

namespace Deroz
{
class GameObject;
}

// The framework's pickups, item models and enemies (AddFrameworkPrefabs,
// GamePrefabs.h):
//  "HealthPickup": a drifting trigger with its pickup tone and two children
//    hidden once collected;
//  "PlayerMissile": the player's pooled homing missile, a light kinematic
//    body with a trail, leaving the "Explosion" where it hits;
//  "MissileLauncher": the missile launcher's model firing player missiles
//    from its "LaunchPoint", the model of the kind-1 item
//    "Items/Gear/Missile Launcher";
//  "TargetStrike": the target strike's model (the upgrade receiver), the
//    model of the kind-1 item "Items/Gear/Target Strike";
//  (the game UI's one ability button holds the equipped kind-1 item, so the
//  items with a use are of that kind);
//  "Regeneration": the regeneration item's model, the model of the kind-1
//    item "Items/Gear/Regeneration";
//  "TurretPiece" and "FrameworkTurret": the turret's pooled debris piece and
//    the turret with its two turning parts, its own definition
//    "Enemies/FrameworkTurret" (tier 1);
//  "FrameworkBoss": the boss calling in the framework turret as its minion
//    and releasing two parts and a final one every wave;
//  "SpinningHazard": the spinning obstacle;
//  "LatchingEnemy": the pooled enemy latching onto the player's body.
inline constexpr const char* kHealthPickupPrefabName = "HealthPickup";
inline constexpr const char* kPlayerMissilePrefabName = "PlayerMissile";
inline constexpr const char* kMissileLauncherPrefabName = "MissileLauncher";
inline constexpr const char* kTargetStrikePrefabName = "TargetStrike";
inline constexpr const char* kRegenerationPrefabName = "Regeneration";
inline constexpr const char* kTurretPiecePrefabName = "TurretPiece";
inline constexpr const char* kFrameworkTurretPrefabName = "FrameworkTurret";
inline constexpr const char* kFrameworkBossPrefabName = "FrameworkBoss";
inline constexpr const char* kBossPartPrefabName = "BossPart";
inline constexpr const char* kBossFinalPartPrefabName = "BossFinalPart";
inline constexpr const char* kSpinningHazardPrefabName = "SpinningHazard";
inline constexpr const char* kLatchingEnemyPrefabName = "LatchingEnemy";

inline constexpr const char* kFrameworkTurretDefinitionFolder = "Enemies";
inline constexpr const char* kFrameworkTurretDefinitionName = "FrameworkTurret";
inline constexpr int32_t kFrameworkTurretTier = 1;
inline constexpr float kFrameworkTurretHealth = 20.0f;
inline constexpr float kFrameworkBossHealth = 300.0f;
inline constexpr float kPlayerMissileTurnRate = 40.0f;

// The items: ids next to the other areas' items of their kinds.
inline constexpr const char* kTargetStrikeItemName = "Target Strike";
inline constexpr int32_t kTargetStrikeItemId = 210;
inline constexpr int32_t kTargetStrikeItemPrice = 400;
inline constexpr float kTargetStrikeCooldown = 20.0f;
inline constexpr const char* kMissileLauncherItemName = "Missile Launcher";
inline constexpr int32_t kMissileLauncherItemId = 212;
inline constexpr int32_t kMissileLauncherItemPrice = 500;
inline constexpr float kMissileLauncherCooldown = 12.0f;
inline constexpr const char* kRegenerationItemName = "Regeneration";
inline constexpr int32_t kRegenerationItemId = 211;
inline constexpr int32_t kRegenerationItemPrice = 300;

// "Stages/Test_Framework": the framework turret and the spinning hazard, whose
// kills the next wave waits for, then the framework boss.
inline constexpr const char* kFrameworkTestStage = "Stages/Test_Framework";
StageCanvasDescription GetFrameworkTestStage();

// The model fires the player's missiles from its "LaunchPoint", with the
// launch tone, as the missile launcher's model does (the framework's
// "PlayerMissile" made first). False when a part is missing.
bool ArmWithMissileLauncher(GamePrefabs& prefabs, Deroz::GameObject& model);

// The game scene's item button fires the ability its image carries: a tap's
// click calls the image's ItemAbilityButton "Use" (a call stored on the
// button's click event). False, with a message, when either is missing.
bool BindAbilityButtonUse(Deroz::GameObject& abilityImage);
