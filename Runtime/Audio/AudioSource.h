#pragma once

#include <cstdint>

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class AudioClip;

// A persistent pointer to a mixer group, stored as "PPtr<AudioMixerGroup>".
struct AudioMixerGroupPPtr
{
    int32_t m_InstanceID = 0;

    static const char* GetTypeString() { return "PPtr<AudioMixerGroup>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(m_InstanceID);
    }
};

template <>
struct SerializeTraits<AudioMixerGroupPPtr> : SerializeTraitsForPPtr<AudioMixerGroupPPtr>
{
    static const char* GetTypeString() { return AudioMixerGroupPPtr::GetTypeString(); }
};

// The component that plays sound for a game object: its stored settings,
// their consistency rules and the conversion of data older versions wrote.
// Main thread only.
class AudioSource : public AudioBehaviour
{
public:
    static constexpr int32_t kClassID = 82;
    static constexpr int kStreamVersion = 4;

    enum RolloffMode : int32_t
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2,
    };

    explicit AudioSource(MemoryLabel label);

    void Reset() override;
    void CheckConsistency() override;
    void PostLoadSetup(int mode) override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();

    // The distance model: what the 3D refresh gives a channel at a distance
    // from the active listener. Curves are keyed by distance / MaxDistance;
    // a curve with exactly one key (or any curve while MaxDistance is not
    // positive) gives its first key's value.
    float EvaluateDistanceCurve(const AnimationCurve& curve, float distance) const;
    // 0 fully 2D .. 1 fully 3D.
    float GetSpatialBlend(float distance) const;
    // Degrees, 0 .. 360.
    float GetSpreadDegrees(float distance) const;
    // The reverb send level, 0 .. 1.1; 0 while BypassReverbZones is set.
    float GetReverbZoneMix(float distance) const;
    // The distance attenuation of the rolloff mode, 0 .. 1, with the audio
    // manager's rolloff scale (1 without a manager).
    float GetRolloffAttenuation(float distance) const;
    // From the game object to the active listener's last position; 0 without
    // a listener.
    float GetListenerDistance() const;
    // The rolloff attenuation at the listener's distance.
    float GetAttenuation() const;
    // The kit's reverb room level (millibels) of a send level.
    static int ReverbZoneMixToRoomLevel(float level);

    // Rebuilds the rolloff curve from the old volume model (distances as key times).
    void ConvertLegacyRolloff(float minVolume, float maxVolume, float rolloffFactor);
    bool NeedsLegacyConversion() const { return m_NeedsLegacyConversion; }

    // Serialized, in stream order.
    AudioMixerGroupPPtr m_OutputAudioMixerGroup;
    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake;
    float m_Volume;
    float m_Pitch;
    bool m_Loop;
    bool m_Mute;
    bool m_Spatialize;
    int32_t m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_Pan2D;
    int32_t m_RolloffMode;
    bool m_BypassEffects;
    bool m_BypassListenerEffects;
    bool m_BypassReverbZones;
    AnimationCurve m_RolloffCustomCurve;
    // The spatial blend: 0 fully 2D, 1 fully 3D.
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;

protected:
    // Playback joins the audio manager's lists; the settings alone need none.
    void AddToManager() override {}
    void RemoveFromManager() override {}

private:
    bool m_NeedsLegacyConversion;
};
