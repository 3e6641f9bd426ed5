#pragma once

#include <cstdint>

namespace PhysicsKit
{
class Material;
}

// The physics material record a collider's material reference names:
// friction and bounce and how two shapes' values combine, and the kit
// material built from them. No class of this engine makes such records, so
// references resolve to nothing and shapes take the default material.
class PhysicMaterial
{
public:
    int32_t frictionCombine = 0;
    int32_t bounceCombine = 0;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicsKit::Material* kitMaterial = nullptr;

    // Onto the given kit material, else the record's own; neither: nothing.
    // Bounciness becomes restitution clamped to 0..1.
    void ApplyToKitMaterial(PhysicsKit::Material* material) const;
    // Onto the SDK's first material.
    void ApplyToDefaultKitMaterial() const;
    void ReleaseKitMaterial();
};

// The record behind a material reference, or null.
PhysicMaterial* ResolvePhysicMaterial(int32_t instanceID);
