/*
 * Runs a mixer's life around m_Memory, which is null until EnsureInitialized creates it and again
 * after ReleaseRuntime. Routing, waking and updating all check that pointer first, then hand the
 * work to AudioMixerRuntime. Mixers link to one another through their output settings, so code
 * that follows those links limits its steps to survive a loop. A change of mutes ends in a routing
 * refresh through the audio manager.
 */
#include "Runtime/Audio/mixer/AudioMixer.h"

#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerFastMath.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
AudioMixerGroupResolver gAudioMixerGroupResolver = nullptr;

// A chain of mixers longer than this loops back on itself.
constexpr int kMaxOutputChain = 64;
} // namespace

void SetAudioMixerGroupResolver(const AudioMixerGroupResolver resolver)
{
    gAudioMixerGroupResolver = resolver;
}

bool ResolveAudioMixerGroup(const int32_t instanceID, AudioMixerGroupRef& group)
{
    // Cleared first, so a zero ID or an absent resolver leaves an empty reference instead of the
    // caller's old value.
    group = AudioMixerGroupRef{};
    return instanceID != 0 && gAudioMixerGroupResolver != nullptr && gAudioMixerGroupResolver(instanceID, group) &&
           group.mixer != nullptr;
}

AudioMixer::AudioMixer(const char* const name, const AudioMixerConstant& constant, const size_t constantSize,
                       const AudioMixerSettings& settings)
    : m_Name(name != nullptr ? name : ""), m_Constant(constant), m_ConstantSize(constantSize), m_Settings(settings)
{
}

AudioMixer::~AudioMixer()
{
    ReleaseRuntime();
}

bool AudioMixer::IsAudioEnabled() const
{
    const AudioManager* const manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr;
}

bool AudioMixer::CheckInitialized() const
{
    if (m_Memory != nullptr)
        return true;
    ErrorString("Mixer is not initialized");
    return false;
}

bool AudioMixer::EnsureInitialized()
{
    if (!IsAudioEnabled())
        return false;
    if (m_Memory != nullptr)
        return true;
    m_Memory = AudioMixerRuntime::CreateMemory(m_Constant, m_ConstantSize, GetAudioManager().GetFMODSystem(),
                                               m_Allocator, m_Settings.startSnapshotIndex, m_Settings.enableSuspend);
    if (m_Memory == nullptr)
        return false;
    // Listed while its run time exists: the manager updates and routes only ready mixers.
    GetAudioManager().AddMixer(*this);
    // Needs m_Memory set, since it returns early on null, and the mixer already listed, since it
    // ends by having the manager reapply routing, which connects this new mixer's master too.
    ApplyGroupMutes();
    AudioMixerRuntime::UpdateBypass(m_Constant, *m_Memory);
    return true;
}

AudioKit::ChannelGroup* AudioMixer::GetGroupChannelGroup(const GUID& guid)
{
    if (!IsAudioEnabled() || !CheckInitialized())
        return nullptr;
    return AudioMixerRuntime::GetGroupChannelGroup(m_Constant, *m_Memory, guid);
}

void AudioMixer::UpdateOutputRouting()
{
    if (!IsAudioEnabled() || !CheckInitialized())
        return;
    AudioKit::ChannelGroup* output = GetAudioManager().GetChannelGroup_FX_UseVolume();
    const AudioMixerGroupRef& target = m_Settings.output;
    if (target.mixer != nullptr)
    {
        // A chain of outputs that comes back to this mixer would close a loop in the kit's graph.
        AudioKit::ChannelGroup* const group = !OutputLeadsBackHere(target.mixer) && target.mixer->EnsureInitialized()
                                                  ? target.mixer->GetGroupChannelGroup(target.guid)
                                                  : nullptr;
        if (group != nullptr)
            output = group;
        else
            ErrorString(FormatString("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.",
                                     m_Name.c_str())
                            .c_str());
    }
    // Reached on failure too: output then still holds the manager's group, so the mixer stays
    // audible.
    AudioMixerRuntime::ConnectToOutput(*m_Memory, output);
}

void AudioMixer::WakeChain()
{
    AudioMixer* mixer = this;
    // The depth limit ends the walk when outputs form a loop of several mixers; an output naming
    // the mixer itself is caught at the end of the body.
    for (int depth = 0; mixer != nullptr && depth < kMaxOutputChain && IsAudioEnabled(); ++depth)
    {
        if (!mixer->CheckInitialized())
            return;
        AudioMixerRuntime::SetSuspended(*mixer->m_Memory, false);
        mixer = mixer->m_Settings.output.mixer != mixer ? mixer->m_Settings.output.mixer : nullptr;
    }
}

void AudioMixer::Update(const float deltaTime)
{
    if (!IsAudioEnabled() || !CheckInitialized())
        return;
    // Converts decibels to a power ratio, hence the division by 10: -80 dB gives 10^-8,
    // approximately, as FastPow is used. With suspending off the threshold is 0.
    const float threshold = m_Settings.enableSuspend
                                ? AudioMixerFastMath::FastPow(10.0f, m_Settings.suspendThresholdDecibels / 10.0f)
                                : 0.0f;
    AudioMixerRuntime::Update(m_Constant, *m_Memory, GetAudioManager().GetFMODSystem(), deltaTime, threshold);
}

void AudioMixer::ApplyGroupMutes()
{
    if (!IsAudioEnabled() || m_Memory == nullptr)
        return;
    // Mutes are computed for all groups before one is applied, as solo makes a group's state
    // depend on other groups.
    std::vector<uint8_t> muted(m_Constant.groupCount);
    AudioMixerRuntime::ComputeGroupMutes(m_Constant, muted.data());
    for (uint32_t group = 0; group < m_Constant.groupCount; ++group)
        AudioMixerRuntime::SetGroupMuted(m_Constant, *m_Memory, group, muted[group] != 0);
    RefreshRoutingOfAll();
}

void AudioMixer::RefreshRoutingOfAll()
{
    if (AudioManager* const manager = GetAudioManagerPtr())
        manager->ReapplyGroupRouting();
}

void AudioMixer::ReleaseRuntime()
{
    if (m_Memory == nullptr)
        return;
    AudioManager* const manager = GetAudioManagerPtr();
    // Unlisted before the memory goes, so the manager's list doesn't hold a mixer without a run
    // time. The manager itself may already be gone, in which case a null system is passed on.
    m_MixerNode.RemoveFromList();
    AudioMixerRuntime::DestroyMemory(m_Memory, m_Constant, manager != nullptr ? manager->GetFMODSystem() : nullptr,
                                     m_Allocator);
    m_Memory = nullptr;
}

bool AudioMixer::OutputLeadsBackHere(const AudioMixer* const target) const
{
    const AudioMixer* mixer = target;
    for (int depth = 0; mixer != nullptr; ++depth)
    {
        // With A playing into B and B into A, a call on A starts at B, steps to A and returns
        // true. The depth test also returns true for a loop further down that never includes this
        // mixer: 64 mixers ending in null pass, a 65th is refused.
        if (mixer == this || depth >= kMaxOutputChain)
            return true;
        mixer = mixer->m_Settings.output.mixer;
    }
    return false;
}
