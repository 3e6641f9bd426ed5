#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Audio/AudioListEntries.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Paths/GUID.h"

struct AudioMixerConstant;
struct AudioMixerMemory;

namespace AudioKit
{
class ChannelGroup;
} // namespace AudioKit

class AudioMixer;

// A mixer group as sources and mixers name it: its mixer and the group's GUID.
struct AudioMixerGroupRef
{
    AudioMixer* mixer = nullptr;
    GUID guid;
};

// What the mixer asset supplies (the asset itself, with how its constant is built, lives
// outside the engine).
struct AudioMixerSettings
{
    int32_t startSnapshotIndex = 0;
    bool enableSuspend = false;
    float suspendThresholdDecibels = -80.0f;
    // The update mode: real time since the previous frame instead of the frame's delta.
    bool useUnscaledTime = false;
    // The group this mixer's master plays into (another mixer's), or none: the manager's output.
    AudioMixerGroupRef output;
};

// The engine side of one mixer: it keeps the run-time memory made from the asset's
// constant, is in the audio manager's mixer list while that memory exists, routes its
// master and wakes the chain of mixers below a playing source. Every operation does
// nothing while audio is disabled. Main thread.
class AudioMixer final : public AudioMixerEntry
{
public:
    // constant (constantSize bytes) belongs to the caller and outlives the mixer.
    AudioMixer(const char* name, const AudioMixerConstant& constant, size_t constantSize,
               const AudioMixerSettings& settings);
    ~AudioMixer();

    // The run time exists, made now when needed (then mute, solo and bypass are applied).
    bool EnsureInitialized();
    // The kit group of the mixer group with that GUID (the mute group while it is muted).
    AudioKit::ChannelGroup* GetGroupChannelGroup(const GUID& guid);
    void UpdateOutputRouting();
    // Wakes this mixer and every mixer its output leads to.
    void WakeChain();
    void Update(float deltaTime);
    // Mute and solo of the constant's groups, then every source's and mixer's routing again.
    void ApplyGroupMutes();
    // Every playing source's groups and every mixer's output again.
    static void RefreshRoutingOfAll();

    // The group the master plays into (the asset's output setting); routed at the next refresh.
    void SetOutputGroup(const AudioMixerGroupRef& output) { m_Settings.output = output; }

    const char* GetName() const { return m_Name.c_str(); }
    const AudioMixerMemory* GetMemory() const { return m_Memory; }

    // AudioMixerEntry
    void MixerUpdate(float deltaTime) override { Update(deltaTime); }
    bool UsesUnscaledTime() const override { return m_Settings.useUnscaledTime; }
    void ReapplyRouting() override { UpdateOutputRouting(); }
    void ReleaseRuntime() override;

private:
    bool IsAudioEnabled() const;
    bool CheckInitialized() const;
    bool OutputLeadsBackHere(const AudioMixer* target) const;

    EngineString m_Name;
    const AudioMixerConstant& m_Constant;
    size_t m_ConstantSize;
    AudioMixerSettings m_Settings;
    zivizad::memory::ZivizadAllocator m_Allocator{MemoryLabel::Audio};
    AudioMixerMemory* m_Memory = nullptr;
};

// How a source's "OutputAudioMixerGroup" persistent pointer becomes a mixer group: the
// owner of mixer assets installs it; false (or no resolver) means the pointer does not
// resolve and the source plays into the manager's output.
using AudioMixerGroupResolver = bool (*)(int32_t instanceID, AudioMixerGroupRef& group);
void SetAudioMixerGroupResolver(AudioMixerGroupResolver resolver);
bool ResolveAudioMixerGroup(int32_t instanceID, AudioMixerGroupRef& group);
