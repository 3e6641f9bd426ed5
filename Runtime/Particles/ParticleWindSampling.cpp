/*
 * Copies the scene's wind zones into an array held by the particle state's forceFieldSnapshot.
 * Allocation counts the zones and reserves raw memory, sampling fills it and freeing gives it
 * back, so the calls must come in that order. A null data pointer means there is nothing to
 * sample, whether no zone exists or the allocation failed.
 */
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/WindZone/WindZone.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/ParticleRuntimeState.h"

// Sampling reads the scene's wind zones, so it lives with the component and
// not with the module arithmetic the update jobs run.

namespace
{
constexpr size_t kWindSampleAlignment = 16;
}

void ExternalForcesModule::AllocateWindSamples(ParticleRuntimeState& state)
{
    // A snapshot left from an earlier call is given back first; overwriting its pointer would leak
    // it.
    FreeWindSamples(state);
    int32_t count = 0;
    ForEachWindZone([&count](const WindZone&) { ++count; });
    if (count == 0)
        return;
    void* memory = MallocWithLabel(sizeof(WindSample) * size_t(count), kWindSampleAlignment, MemoryLabel::TempAlloc, 0,
                                   __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    state.forceFieldSnapshot.data = static_cast<WindSample*>(memory);
    state.forceFieldSnapshot.count = count;
}

void ExternalForcesModule::SampleWindZones(const ParticleSystemSettings&, ParticleRuntimeState& state,
                                           const double time) const
{
    FrameSnapshot<WindSample>& samples = state.forceFieldSnapshot;
    if (samples.data == nullptr)
        return;
    int32_t n = 0;
    ForEachWindZone(
        [&](const WindZone& zone)
        {
            // Zones may have been added since they were counted: with room for 3 and 4 zones now,
            // the fourth is skipped.
            if (n >= samples.count)
                return;
            // The memory is raw, so each sample is constructed in place before its fields are set.
            WindSample& sample = *::new (&samples.data[n++]) WindSample();
            sample.position = zone.GetWorldPosition();
            sample.forward = zone.GetWorldForward();
            sample.mode = zone.m_Mode;
            sample.radius = zone.m_Radius;
            sample.strength =
                WindSampleStrength(zone.m_WindMain, zone.m_WindPulseMagnitude, zone.m_WindPulseFrequency, float(time));
        });
    // Zones that left the list since the allocation leave no stale samples.
    samples.count = n;
}

void ExternalForcesModule::FreeWindSamples(ParticleRuntimeState& state)
{
    if (state.forceFieldSnapshot.data != nullptr)
        FreeWithLabel(state.forceFieldSnapshot.data, MemoryLabel::TempAlloc);
    state.forceFieldSnapshot = {nullptr, 0};
}
