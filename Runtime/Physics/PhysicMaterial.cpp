/*
 * Copies a material record's friction, bounce and combine settings into a kit material, and gives
 * up the record's own kit material on release.
 */
#include "Runtime/Physics/PhysicMaterial.h"

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/PhysicsSDK.h"

void PhysicMaterial::ApplyToKitMaterial(PhysicsKit::Material* material) const
{
    if (material == nullptr)
        material = kitMaterial;
    if (material == nullptr)
        return;
    material->SetDynamicFriction(dynamicFriction);
    material->SetStaticFriction(staticFriction);
    const float restitution = bounciness < 0.0f ? 0.0f : (bounciness > 1.0f ? 1.0f : bounciness);
    material->SetRestitution(restitution);
    // Plain casts without a range check: the record's integers must already be valid CombineMode
    // values.
    material->SetFrictionCombineMode(static_cast<PhysicsKit::CombineMode>(frictionCombine));
    material->SetRestitutionCombineMode(static_cast<PhysicsKit::CombineMode>(bounceCombine));
}

void PhysicMaterial::ApplyToDefaultKitMaterial() const
{
    if (PhysicsKit::Material* const material = GetDefaultKitMaterial())
        ApplyToKitMaterial(material);
}

void PhysicMaterial::ReleaseKitMaterial()
{
    if (kitMaterial != nullptr)
        kitMaterial->Release();
    // Cleared after the release, so a second call does nothing and ApplyToKitMaterial cannot fall
    // back to the released material.
    kitMaterial = nullptr;
}

PhysicMaterial* ResolvePhysicMaterial(int32_t)
{
    return nullptr;
}
