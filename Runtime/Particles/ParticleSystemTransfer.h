#pragma once

#include <type_traits>

#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleDrawModules.h"

class TypeTreeReadTransfer;

// The serialized fields of a particle system after its component base: the
// main settings and the modules in their stored order. Included only by the
// component's source and the fuzz target that reads stored systems.
struct ParticleSystemSerializedData
{
    ParticleSystemSettings& settings;
    InitialModule& initial;
    ShapeModule& shape;
    EmissionModule& emission;
    ParticleDrawModules& draw;
    VelocityModule& velocity;
    InheritVelocityModule& inheritVelocity;
    ForceModule& force;
    ExternalForcesModule& externalForces;
    ClampVelocityModule& clampVelocity;
    CollisionModule& collision;
    SubModule& sub;
};

// Settings, then each module, each made consistent right after its own
// transfer. Data of version 1 kept a constant inherited velocity in the
// initial module; above 0 it turns the inherit-velocity module on.
template <class TransferFunction>
void TransferParticleSystemData(TransferFunction& transfer, ParticleSystemSerializedData& data)
{
    data.settings.Transfer(transfer);
    data.settings.Validate();

    transfer.Transfer(data.initial, "InitialModule");
    data.initial.Validate();
    transfer.Transfer(data.shape, "ShapeModule");
    data.shape.Validate();
    transfer.Transfer(data.emission, "EmissionModule");
    data.emission.Validate();
    transfer.Transfer(data.draw.size, "SizeModule");
    transfer.Transfer(data.draw.rotation, "RotationModule");
    transfer.Transfer(data.draw.color, "ColorModule");
    transfer.Transfer(data.draw.uv, "UVModule");
    data.draw.uv.Validate();
    transfer.Transfer(data.velocity, "VelocityModule");
    transfer.Transfer(data.inheritVelocity, "InheritVelocityModule");
    transfer.Transfer(data.force, "ForceModule");
    transfer.Transfer(data.externalForces, "ExternalForcesModule");
    transfer.Transfer(data.clampVelocity, "ClampVelocityModule");
    data.clampVelocity.Validate();
    transfer.Transfer(data.draw.sizeBySpeed, "SizeBySpeedModule");
    data.draw.sizeBySpeed.Validate();
    transfer.Transfer(data.draw.rotationBySpeed, "RotationBySpeedModule");
    data.draw.rotationBySpeed.Validate();
    transfer.Transfer(data.draw.colorBySpeed, "ColorBySpeedModule");
    data.draw.colorBySpeed.Validate();
    transfer.Transfer(data.collision, "CollisionModule");
    data.collision.Validate();
    transfer.Transfer(data.sub, "SubModule");

    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(1) && data.initial.inheritVelocity > 0.0f)
        {
            MinMaxCurve& curve = data.inheritVelocity.m_Curve;
            data.inheritVelocity.enabled = true;
            curve.minMaxState = MinMaxCurve::kModeScalar;
            curve.scalar = data.initial.inheritVelocity;
            curve.isOptimized = curve.BuildOptimizedCurves();
        }
    }
}
