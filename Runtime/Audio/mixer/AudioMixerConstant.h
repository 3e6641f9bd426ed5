#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Blob/OffsetPtr.h"

// A mixer's constant description: one relocatable block whose parts refer to each
// other through offset pointers. The mixer asset builds it; the run time only reads it.

constexpr uint32_t kAudioMixerNoIndex = 0xFFFFFFFF;

enum AudioMixerEffectType : int32_t
{
    kAudioMixerEffectDuckVolume = -5,
    kAudioMixerEffectReceive = -4,
    kAudioMixerEffectSend = -3,
    kAudioMixerEffectEmbeddedFader = -2,
    kAudioMixerEffectFirstBuiltin = 1,
    kAudioMixerEffectFirstPlugin = 1000,
};

struct AudioMixerGroupConstant
{
    int32_t parentIndex; // -1 for the master
    uint32_t volumeIndex;
    uint32_t pitchIndex;
    uint8_t mute;
    uint8_t solo;
    uint8_t bypassEffects;
    uint8_t unused;
};
static_assert(sizeof(AudioMixerGroupConstant) == 16);

struct AudioMixerEffectConstant
{
    int32_t type;
    uint32_t groupIndex;
    uint32_t sendTarget;   // effect index or kAudioMixerNoIndex
    uint32_t wetMixIndex;  // parameter index or kAudioMixerNoIndex
    uint32_t dryReference; // effect index or kAudioMixerNoIndex
    uint8_t bypass;
    uint8_t unused[3];
    uint32_t parameterCount;
    uint32_t unused2;
    OffsetPtr<uint32_t> parameterIndices;
};
static_assert(sizeof(AudioMixerEffectConstant) == 40);

struct AudioMixerSnapshotConstant
{
    uint32_t unused;
    uint32_t valueCount;
    OffsetPtr<float> values; // decibels for volume and wet mix parameters
    int32_t transitionType;
    uint32_t overrideCount;
    OffsetPtr<int32_t> overrideTransitionTypes;
    OffsetPtr<int32_t> overrideParameterIndices;
};
static_assert(sizeof(AudioMixerSnapshotConstant) == 40);

struct AudioMixerConstant
{
    uint32_t groupCount; // group 0 is the master
    uint32_t unused4;
    OffsetPtr<AudioMixerGroupConstant> groups;
    OffsetPtr<uint32_t> groupGUIDs; // four words per group
    uint32_t effectCount;
    uint32_t unused28;
    OffsetPtr<AudioMixerEffectConstant> effects;
    uint8_t unused40[8];
    uint32_t sidechainBufferCount;
    uint32_t unused52;
    uint32_t snapshotCount;
    uint32_t unused60;
    OffsetPtr<AudioMixerSnapshotConstant> snapshots;
    uint8_t unused72[16];
    OffsetPtr<char> groupNames; // groupCount NUL-terminated names, back to back
    uint8_t unused96[24];
    OffsetPtr<char> effectNames; // plugin effect names, back to back, the first for type 1000
    uint32_t exposedParameterCount;
    uint32_t unused132;
    uint8_t unused136[8];
    OffsetPtr<int32_t> exposedParameterIndices;
};
static_assert(offsetof(AudioMixerConstant, groups) == 8 && offsetof(AudioMixerConstant, effects) == 32);
static_assert(offsetof(AudioMixerConstant, sidechainBufferCount) == 48 &&
              offsetof(AudioMixerConstant, snapshots) == 64);
static_assert(offsetof(AudioMixerConstant, groupNames) == 88 && offsetof(AudioMixerConstant, effectNames) == 120);
static_assert(offsetof(AudioMixerConstant, exposedParameterCount) == 128 &&
              offsetof(AudioMixerConstant, exposedParameterIndices) == 144);
