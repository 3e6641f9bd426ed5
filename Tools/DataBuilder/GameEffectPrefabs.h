#pragma once

// The effects' prefabs (AddEffectPrefabs, GamePrefabs.h):
//  "BeamSpark": a particle system the lightning beam lays along its curve.
//  "BeamHit": the sprite the beam leaves where it hits (pooled, despawned
//    0.2 s later).
//  "LightningBeam": a line renderer and the beam, hurting for the player's
//    side.
//  "ChargedBeamGun": the charged beam weapon with its aiming line and
//    muzzle, creating "LightningBeam" as it starts; its item
//    "Weapons/ChargedBeam" (kind 0) names it.
//  "Trail": a holder whose child "Line" draws the smoothed trail line.
//  "Explosion": a tinted sprite and particles that leave 0.5 s after their
//    longest particle system.
//  "Spark": a pooled spark flying off its body in a random direction.
inline constexpr const char* kBeamSparkPrefabName = "BeamSpark";
inline constexpr const char* kBeamHitPrefabName = "BeamHit";
inline constexpr const char* kLightningBeamPrefabName = "LightningBeam";
inline constexpr const char* kChargedBeamGunPrefabName = "ChargedBeamGun";
inline constexpr const char* kChargedBeamWeaponFolder = "Weapons";
inline constexpr const char* kChargedBeamWeaponName = "ChargedBeam";
inline constexpr const char* kTrailPrefabName = "Trail";
inline constexpr const char* kExplosionPrefabName = "Explosion";
inline constexpr const char* kSparkPrefabName = "Spark";
inline constexpr float kExplosionExtraTime = 0.5f;
inline constexpr float kBeamGrowSpeed = 30.0f;
inline constexpr float kBeamSegmentLength = 1.0f;
inline constexpr float kBeamSmoothness = 1.0f;
