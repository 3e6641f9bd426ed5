/*
 * Holds the defaults, limits and serialized layout of the system-wide settings. Transfer handles
 * two layouts, and any code here that changes the start delay's scalar rebuilds its fast forms
 * afterwards.
 */
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"

#include <type_traits>

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

ParticleSystemSettings::ParticleSystemSettings()
    : lengthInSec(5.0f), speed(1.0f), randomSeed(0), looping(true), prewarm(false), playOnAwake(true),
      moveWithTransform(true), scalingMode(1)
{
    // The fast forms have the scalar multiplied in, so they must be rebuilt after it changes.
    startDelay.scalar = 0.0f;
    startDelay.isOptimized = startDelay.BuildOptimizedCurves();
}

void ParticleSystemSettings::Validate()
{
    // A NaN length fails this comparison and becomes kMinLength.
    lengthInSec = lengthInSec > kMinLength ? lengthInSec : kMinLength;
    lengthInSec = lengthInSec < kMaxLength ? lengthInSec : kMaxLength;
    if (startDelay.scalar <= 0.0f)
        startDelay.scalar = 0.0f;
    startDelay.isOptimized = startDelay.BuildOptimizedCurves();
    if (speed < 0.0f)
        speed = 0.0f;
}

template <class TransferFunction>
void ParticleSystemSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(lengthInSec, "lengthInSec");

    bool oldLayout = false;
    // Only the type tree reader is asked for a stored version; the other transfers use the current
    // layout.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        oldLayout = transfer.IsStoredVersionAtMost(1);
    if (oldLayout)
    {
        // The plain float goes into the scalar alone, so the curve keeps its present mode and
        // keys.
        float delay = startDelay.scalar;
        transfer.Transfer(delay, "startDelay");
        startDelay.scalar = delay;
        startDelay.isOptimized = startDelay.BuildOptimizedCurves();
    }
    else
    {
        transfer.Transfer(startDelay, "startDelay");
    }

    transfer.Transfer(speed, "speed");
    transfer.Transfer(randomSeed, "randomSeed");
    transfer.Transfer(looping, "looping");
    transfer.Transfer(prewarm, "prewarm");
    transfer.Transfer(playOnAwake, "playOnAwake");
    transfer.Transfer(moveWithTransform, "moveWithTransform");
    // The old layout has no such field to read, so the value is set here.
    if (oldLayout)
        scalingMode = 2;
    else
        transfer.Transfer(scalingMode, "scalingMode");
}

// The template body lives in this source, so each transfer kind used elsewhere has to be
// instantiated here to link.
template void ParticleSystemSettings::Transfer(BinaryWriteTransfer& transfer);
template void ParticleSystemSettings::Transfer(BinaryReadTransfer& transfer);
template void ParticleSystemSettings::Transfer(SwappedBinaryReadTransfer& transfer);
template void ParticleSystemSettings::Transfer(PPtrRemapTransfer& transfer);
template void ParticleSystemSettings::Transfer(TypeTreeBuildTransfer& transfer);
template void ParticleSystemSettings::Transfer(TypeTreeReadTransfer& transfer);
