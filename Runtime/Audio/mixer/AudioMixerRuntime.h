#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Audio/mixer/AudioMixerEffects.h"

struct AudioMixerConstant;
struct GUID;

namespace AudioKit
{
class System;
class ChannelGroup;
class DSP;
} // namespace AudioKit

namespace zivizad::memory
{
class Allocator;
} // namespace zivizad::memory

// A mixer's run-time state, made from its constant through the mixer's allocator.
struct AudioMixerMemory
{
    AudioKit::ChannelGroup** groups;
    AudioKit::DSP** faderDSPs;
    AudioMixerFaderRecord* embeddedFaders;
    AudioMixerFaderRecord* vuFaders;
    AudioMixerEffectMemory* effects;

    uint32_t parameterCount;
    float* startValues;
    float* currentValues;
    float* appliedValues; // minus infinity until first applied
    uint8_t* dirty;
    float* exposedValues; // minus infinity: not set
    float* targetValues;

    float transitionProgress;
    float transitionDuration;
    bool blendToTargets;
    int32_t snapshotIndex;

    uint8_t* groupMuted;
    AudioKit::ChannelGroup* muteGroup;

    float* sidechainPool;
    size_t sidechainSlotLength; // floats per buffer: DSP buffer length x output channels

    const AudioMixerConstant* constant;
};

// Turns a mixer constant into kit channel groups and units and moves their parameters
// towards the current snapshot. Main thread; the units run on the kit's mixer thread.
// Kit failures are printed to the console and the run time carries on.
namespace AudioMixerRuntime
{
// The memory, or null (with an error) when the constant does not hold together:
// constantSize is the byte size of the block the constant starts.
AudioMixerMemory* CreateMemory(const AudioMixerConstant& constant, size_t constantSize, AudioKit::System* system,
                               zivizad::memory::Allocator& allocator, int startSnapshotIndex, bool suspendEnabled);
void Update(const AudioMixerConstant& constant, AudioMixerMemory& memory, AudioKit::System* system, float deltaTime,
            float suspendThreshold);
void DestroyMemory(AudioMixerMemory* memory, const AudioMixerConstant& constant, AudioKit::System* system,
                   zivizad::memory::Allocator& allocator);

int FindGroupIndex(const AudioMixerConstant& constant, const GUID& guid);
AudioKit::ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& constant, const AudioMixerMemory& memory,
                                             const GUID& guid);
void ConnectToOutput(AudioMixerMemory& memory, AudioKit::ChannelGroup* output);
void SetGroupMuted(const AudioMixerConstant& constant, AudioMixerMemory& memory, uint32_t groupIndex, bool muted);
void UpdateBypass(const AudioMixerConstant& constant, AudioMixerMemory& memory);
bool HasPlayingChannels(AudioKit::ChannelGroup* group);
void SetSuspended(AudioMixerMemory& memory, bool suspended);

// The groups left audible: with any solo set, those soloed or below a soloed group;
// otherwise those neither muted nor below a muted group. One flag per group.
void ComputeGroupMutes(const AudioMixerConstant& constant, uint8_t* muted);
} // namespace AudioMixerRuntime
