/*
 * Gives compile-time names to class ID numbers so that code can test an object's class without
 * including that class's header. The relation table in ComponentRequirement.cpp writes the same
 * numbers out as literals or as its own local constants, so a number changed here has to be
 * changed there too.
 */
#pragma once

#include <cstdint>

// Persistent class IDs the player's object services test for. Many of these
// classes belong to subsystems above the player, so their headers cannot be
// included here.
namespace ClassIDs
{
constexpr int32_t kObject = 0;
constexpr int32_t kGameObject = 1;
constexpr int32_t kComponent = 2;
constexpr int32_t kTransform = 4;
constexpr int32_t kBehaviour = 8;
constexpr int32_t kCamera = 20;
constexpr int32_t kMaterial = 21;
constexpr int32_t kMeshRenderer = 23;
constexpr int32_t kRenderer = 25;
constexpr int32_t kTexture = 27;
constexpr int32_t kTexture2D = 28;
constexpr int32_t kMeshFilter = 33;
constexpr int32_t kMesh = 43;
constexpr int32_t kRigidbody2D = 50;
constexpr int32_t kCollider2D = 53;
constexpr int32_t kCollider = 56;
constexpr int32_t kCircleCollider2D = 58;
constexpr int32_t kPolygonCollider2D = 60;
constexpr int32_t kBoxCollider2D = 61;
constexpr int32_t kMeshCollider = 64;
constexpr int32_t kEdgeCollider2D = 68;
constexpr int32_t kTagManager = 78;
constexpr int32_t kAudioListener = 81;
constexpr int32_t kAudioSource = 82;
constexpr int32_t kRenderTexture = 84;
constexpr int32_t kCubemap = 89;
// Class 92 and class 124 below each require class 20, the camera, in the relation table.
constexpr int32_t kGUILayer = 92;
// The class of script-backed behaviours, which the script component hooks serve; the relation
// table lets several stand on one game object.
constexpr int32_t kMonoBehaviour = 114;
constexpr int32_t kMonoScript = 115;
constexpr int32_t kTexture3D = 117;
constexpr int32_t kFlareLayer = 124;
constexpr int32_t kAssetBundle = 142;
constexpr int32_t kResourceManager = 147;
constexpr int32_t kNetworkView = 148;
constexpr int32_t kNetworkManager = 149;
constexpr int32_t kPreloadData = 150;
constexpr int32_t kAudioBehaviour = 180;
constexpr int32_t kParticleSystem = 198;
constexpr int32_t kParticleSystemRenderer = 199;
constexpr int32_t kSpriteRenderer = 212;
// Requires class 224 in the relation table.
constexpr int32_t kCanvas = 223;
constexpr int32_t kRectTransform = 224;
constexpr int32_t kJoint2D = 230;
constexpr int32_t kSpringJoint2D = 231;
constexpr int32_t kDistanceJoint2D = 232;
constexpr int32_t kHingeJoint2D = 233;
constexpr int32_t kPhysicsUpdateBehaviour2D = 246;
constexpr int32_t kConstantForce2D = 247;
} // namespace ClassIDs
