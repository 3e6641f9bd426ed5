#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"

// The process-wide kit objects: the foundation, the SDK object, the cooking
// library, the main scene (the colliders' static actors, the filter shader
// and this engine's dispatcher) and a cloth scene made on demand. Created by
// the physics manager class's initialisation, before the settings load, and
// destroyed by its cleanup. Main thread only.

// Logs "Couldn't load physics" when the kit cannot be set up; everything that
// needs the SDK then does nothing. Installs the player loop's physics hooks
// and the scene re-creation after level unloads.
void CreatePhysicsSDK();
void DestroyPhysicsSDK();
void CreatePhysicsScene(bool adaptiveForce);
void DestroyPhysicsScene();

// Null while the kit is not set up.
PhysicsKit::Physics* GetPhysicsSDK();
PhysicsKit::Cooking* GetPhysicsCooking();
PhysicsKit::Scene* GetPhysicsScene();
// Made on first use with the manager's gravity; null without an SDK.
PhysicsKit::Scene* GetClothScene();
PhysicsKit::Scene* GetExistingClothScene();
void ReleaseClothScene();
// The SDK's first material: what shapes without a material of their own get.
PhysicsKit::Material* GetDefaultKitMaterial();
