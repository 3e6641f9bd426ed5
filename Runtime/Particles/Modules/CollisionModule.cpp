#include "Runtime/Particles/Modules/CollisionModule.h"

#include <type_traits>

#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Particles/Modules/ModuleTransferInstances.h"
#include "Runtime/Particles/Modules/ParticleObjectReference.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"

namespace
{
constexpr float kMinRadiusScale = 0.01f;

MinMaxCurve ConstantCurve(const float value)
{
    MinMaxCurve curve;
    curve.minMaxState = MinMaxCurve::kModeScalar;
    curve.scalar = value;
    curve.isOptimized = curve.BuildOptimizedCurves();
    return curve;
}

void ClampConstant(MinMaxCurve& curve, const float high)
{
    curve.scalar = curve.scalar > 0.0f ? (curve.scalar < high ? curve.scalar : high) : 0.0f;
    curve.isOptimized = curve.BuildOptimizedCurves();
}

const char* const kPlaneNames[CollisionModule::kMaxPlanes] = {"plane0", "plane1", "plane2",
                                                              "plane3", "plane4", "plane5"};
} // namespace

CollisionModule::CollisionModule()
    : ParticleSystemModule(false), type(kPlanes), collisionMode(kMode3D), dampen(ConstantCurve(0.0f)),
      bounce(ConstantCurve(1.0f)), energyLossOnCollision(ConstantCurve(0.0f)), minKillSpeed(0.0f), radiusScale(1.0f),
      collidesWithDynamic(true), interiorCollisions(true), maxCollisionShapes(256), collidesWith(0xFFFFFFFFu),
      quality(0), voxelSize(0.5f), collisionMessages(false), planes{}, random(kXorshift128SeedZero)
{
}

void CollisionModule::Validate()
{
    ClampConstant(dampen, 1.0f);
    ClampConstant(bounce, 2.0f);
    ClampConstant(energyLossOnCollision, 1.0f);
    radiusScale = radiusScale >= kMinRadiusScale ? radiusScale : kMinRadiusScale;
}

void CollisionModule::SeedRandom(const ParticleSystemSettings& settings)
{
    random.Seed(settings.randomSeed != 0 ? settings.randomSeed : NextAutoRandomSeed());
}

template <class TransferFunction>
void CollisionModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferModuleHead(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(collisionMode, "collisionMode");
    for (int i = 0; i < kMaxPlanes; ++i)
        ParticleObjectReference<Transform>::TransferID(transfer, planes[i], kPlaneNames[i]);
    transfer.Transfer(dampen, "m_Dampen");
    transfer.Transfer(bounce, "m_Bounce");
    transfer.Transfer(energyLossOnCollision, "m_EnergyLossOnCollision");
    transfer.Transfer(minKillSpeed, "minKillSpeed");
    transfer.Transfer(radiusScale, "radiusScale");
    BitField mask{collidesWith};
    transfer.Transfer(mask, "collidesWith");
    collidesWith = mask.m_Bits;
    transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
    transfer.Transfer(quality, "quality");
    transfer.Transfer(voxelSize, "voxelSize");
    transfer.Transfer(collisionMessages, "collisionMessages");
    transfer.Transfer(collidesWithDynamic, "collidesWithDynamic");
    transfer.Transfer(interiorCollisions, "interiorCollisions");
    transfer.Align();

    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            // Version 1 kept the three as plain floats; a missing one keeps the constant.
            for (auto [curve, name] : {std::pair{&dampen, "dampen"}, std::pair{&bounce, "bounce"},
                                       std::pair{&energyLossOnCollision, "energyLossOnCollision"}})
            {
                float value = curve->scalar;
                transfer.Transfer(value, name);
                curve->scalar = value;
                curve->isOptimized = curve->BuildOptimizedCurves();
            }
        }
    }
}

DEROZ_INSTANTIATE_MODULE_TRANSFERS(CollisionModule)
