#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

namespace AudioKit
{
class System;
class DSP;
} // namespace AudioKit

// Native audio effect plugins. The records below are shared with plugin code
// built elsewhere, so their layouts are fixed to the byte (checked below).

// Kept up to date by the audio manager (main thread) and the master effect
// (mixer thread), read by every effect instance; no lock: each field is
// read and written alone through relaxed atomic access.
struct AudioEffectHostState
{
    uint64_t dspClock;
    uint32_t flags; // bit 0: an audio update ran; bit 1: the player is paused
    uint32_t sampleRate;
    uint32_t dspBufferLength;
};

AudioEffectHostState& GetAudioEffectHostState();

struct AudioEffectState;
struct AudioEffectParameterDefinition;

using AudioEffectCallback = int (*)(AudioEffectState* state);
using AudioEffectProcessCallback = int (*)(AudioEffectState* state, float* inBuffer, float* outBuffer,
                                           unsigned int length, int inChannels, int outChannels);
using AudioEffectSetPositionCallback = int (*)(AudioEffectState* state, unsigned int position);
using AudioEffectSetFloatParameterCallback = int (*)(AudioEffectState* state, int index, float value);
using AudioEffectGetFloatParameterCallback = int (*)(AudioEffectState* state, int index, float* value, char* valueText);
using AudioEffectDistanceAttenuationCallback = int (*)(AudioEffectState* state, float distance, float attenuation,
                                                       float* result);

enum AudioEffectDefinitionFlags : uint64_t
{
    kAudioEffectFlagSideChainTarget = 1u << 0,
    kAudioEffectFlagIsSpatializer = 1u << 1,
};

struct AudioEffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultValue;
    float displayScale;
    float displayExponent;
    uint32_t padding;
};

struct AudioEffectDefinition
{
    uint32_t structSize;
    uint32_t parameterStructSize;
    uint32_t apiVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t numParameters;
    uint64_t flags;
    char name[32];
    AudioEffectCallback create;
    AudioEffectCallback release;
    AudioEffectCallback reset;
    AudioEffectProcessCallback process;
    AudioEffectSetPositionCallback setPosition;
    AudioEffectParameterDefinition* parameterDefinitions;
    AudioEffectSetFloatParameterCallback setFloatParameter;
    AudioEffectGetFloatParameterCallback getFloatParameter;
    void* furtherEntry;
};

struct SpatializerData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    AudioEffectDistanceAttenuationCallback distanceAttenuationCallback;
};

enum AudioEffectStateFlags : uint32_t
{
    kAudioEffectStateIsMuted = 1u << 2,
    kAudioEffectStateIsSideChainTarget = 1u << 3,
};

struct AudioEffectState
{
    uint32_t structSize;
    uint32_t sampleRate;
    uint64_t currentDSPTick;
    uint64_t previousDSPTick;
    float* sideChainBuffer;
    void* effectData;
    uint32_t flags;
    uint32_t padding;
    AudioEffectHostState* hostState;
    SpatializerData* spatializerData;
    uint32_t dspBufferSize;
    uint32_t hostAPIVersion;
    void* reserved;
};

static_assert(sizeof(AudioEffectDefinition) == 136, "effect definitions are 136 bytes");
static_assert(sizeof(AudioEffectParameterDefinition) == 64, "parameter definitions are 64 bytes");
static_assert(sizeof(AudioEffectState) == 80, "effect states are 80 bytes");
static_assert(sizeof(SpatializerData) == 152, "spatializer data is 152 bytes");
static_assert(offsetof(AudioEffectDefinition, create) == 64 && offsetof(AudioEffectDefinition, furtherEntry) == 128);
static_assert(offsetof(AudioEffectState, hostState) == 48 && offsetof(AudioEffectState, reserved) == 72);

constexpr uint32_t kAudioEffectHostAPIVersion = 0x10300;

struct AudioPluginDSPDescription;

// A known effect: a counted reference to its description (null for effects
// the kit offers by plugin index).
class AudioPluginEffect
{
public:
    explicit AudioPluginEffect(const AudioEffectDefinition& definition);
    AudioPluginEffect(const AudioPluginEffect& other);
    AudioPluginEffect& operator=(const AudioPluginEffect&) = delete;
    ~AudioPluginEffect();

    // A kit unit of this effect, or null. The side-chain buffer holds
    // sideChainLength floats; spatializerData (may be null) receives the
    // spatializer record of a spatializer.
    AudioKit::DSP* CreateDSP(AudioKit::System* system, void* effectData, float* sideChainBuffer, size_t sideChainLength,
                             SpatializerData** spatializerData) const;

    const AudioEffectDefinition* GetDefinition() const;
    // The engine's own effects: the process only reads its input and writes
    // every output sample when it answers 0, also when both are one buffer,
    // which spares the kit a copy and a buffer.
    void MarkPureProcess();
    bool IsValid() const { return m_Description != nullptr; }

    bool m_Seen = true;
    int32_t m_KitPluginIndex = 0;

private:
    AudioPluginDSPDescription* m_Description;
};

// Where plugins come from besides the engine's native plug-in table: the
// statically linked audio plugins, each a function that fills an array of
// definition pointers and returns their count.
using AudioPluginDefinitionsFunction = int (*)(AudioEffectDefinition*** definitions);
void RegisterStaticAudioPlugin(AudioPluginDefinitionsFunction function);
void UnregisterStaticAudioPlugin(AudioPluginDefinitionsFunction function);

// Brings the audio manager's effect list up to date with what the plugins
// offer; the list (null when empty or audio is disabled) and its length.
AudioPluginEffect** RefreshAudioPluginEffects(int* count);
// Appends the spatializer effects of the refreshed list to destination.
void GetSpatializerPluginEffects(dynamic_array<AudioPluginEffect*>& destination);
