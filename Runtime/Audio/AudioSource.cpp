/*
 * Holds the stored settings of a sound source and computes its loudness, blend, spread and reverb
 * send from the distance to the listener. Transfer reads the settings in stream order and converts
 * older data, partly at once and partly through a flag that CheckConsistency acts on.
 * CheckConsistency also limits values and gives empty curves their default keys, which Reset
 * relies on. The curve getters clamp what EvaluateDistanceCurve returns, while GetAttenuation
 * applies the rolloff at the listener's distance and lets a spatializer replace the result.
 */
#include "Runtime/Audio/AudioSource.h"

#include <cmath>
#include <type_traits>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// The editor flag of m_PlayOnAwake, kept as stored.
constexpr uint32_t kPlayOnAwakeMetaFlags = 0x800;
// MaxDistance stays above MinDistance by at least this much.
constexpr float kMinDistanceGap = 0.000001f;
// The logarithmic rolloff divides by at least this distance.
constexpr float kMinRolloffDistance = 0.000001f;
// The reverb send level above which the room level rises above 0 mB.
constexpr float kMaxReverbZoneMix = 1.1f;
// Used for a send level of zero or less, where the logarithm gives no finite level.
constexpr int kSilentRoomLevel = -10000;

float ClampSourceValue(const float value, const float minimum, const float maximum)
{
    // Written as a negated comparison so that NaN, which fails every comparison, becomes the
    // minimum; a plain "value < minimum" would let it through.
    if (!(value >= minimum))
        return minimum;
    return value > maximum ? maximum : value;
}

// The curve rule: no keys gets the default key(s); a single key has its
// value clamped.
void CheckCurve(AnimationCurve& curve, const Keyframe* defaults, const int defaultCount, const float maximum)
{
    // Curves with two or more keys pass through unchanged; the distance getters clamp the values
    // they evaluate to.
    if (curve.GetKeyCount() == 0)
    {
        curve.Assign(defaults, defaults + defaultCount);
        curve.StripInvalidKeys();
        curve.InvalidateCache();
    }
    else if (curve.GetKeyCount() == 1)
    {
        curve.m_Curve[0].value = ClampSourceValue(curve.m_Curve[0].value, 0.0f, maximum);
        curve.InvalidateCache();
    }
}

void SetSingleKey(AnimationCurve& curve, const float time, const float value)
{
    const Keyframe key(time, value);
    curve.Assign(&key, &key + 1);
}

// Version-2 curves were keyed by distance: times become fractions of MaxDistance.
void NormaliseCurveTimes(AnimationCurve& curve, const float maxDistance)
{
    // Slopes are value per unit of time, so shrinking the time axis must steepen them by the same
    // ratio or the curve would change shape. With a MaxDistance of 500, a key at 250 moves to 0.5
    // and a slope of -0.002 becomes -1. The caller rules out a zero or non-finite distance.
    const float factor = 1.0f / maxDistance;
    for (Keyframe& key : curve.m_Curve)
    {
        key.time *= factor;
        key.inSlope /= factor;
        key.outSlope /= factor;
    }
    curve.InvalidateCache();
}
void OnSourceTransformChanged(Object* const receiver, int32_t, const MessageArgument&)
{
    // The cast holds because InitializeClass registers this handler under the AudioSource class
    // ID. The call only sets a flag, so a transform that changes often costs little here.
    static_cast<AudioSource*>(receiver)->OnTransformChanged();
}
} // namespace

// The channel group and DSP pointers start null. The custom rolloff curve starts empty, unlike the
// other three, and gets its keys from Transfer or CheckConsistency.
AudioSource::AudioSource(const MemoryLabel label)
    : AudioBehaviour(label), m_PlayOnAwake(true), m_Volume(1.0f), m_Pitch(1.0f), m_Loop(false), m_Mute(false),
      m_Spatialize(false), m_Priority(128), m_DopplerLevel(1.0f), m_MinDistance(1.0f), m_MaxDistance(500.0f),
      m_Pan2D(0.0f), m_RolloffMode(kRolloffLogarithmic), m_BypassEffects(false), m_BypassListenerEffects(false),
      m_BypassReverbZones(false), m_Refresh3DKeys{}, m_RefreshVelocity(0.0f, 0.0f, 0.0f), m_RefreshStarted(false),
      m_TransformChangedSinceSnapshot(true), m_NeedsLegacyConversion(false), m_dryGroup(nullptr), m_wetGroup(nullptr),
      m_PlayingDSP(nullptr), m_SpatializerDSP(nullptr), m_SpatializerData(nullptr), m_Paused(false), m_PauseDSPClock(0),
      m_HasScheduledStart(false), m_HasScheduledEnd(false), m_LastPosition(0.0f, 0.0f, 0.0f), m_UpdateMode(0),
      m_HasRoomLevel(false), m_RoomLevelMix(0.0f), m_RoomLevel(0)
{
    // A new source is fully 3D until it is loaded or reset.
    SetSingleKey(m_PanLevelCustomCurve, 0.0f, 1.0f);
    SetSingleKey(m_SpreadCustomCurve, 0.0f, 0.0f);
    SetSingleKey(m_ReverbZoneMixCustomCurve, 0.0f, 1.0f);
}

void AudioSource::RegisterClassInfo()
{
    // RegisterClass names the parent by its ID, so the parent is registered first; the check keeps
    // it from being registered twice.
    if (Object::FindClassInfo(AudioBehaviour::kClassID) == nullptr)
        AudioBehaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, AudioBehaviour::kClassID, "AudioSource", sizeof(AudioSource),
                          &ProduceObject<AudioSource>, false);
}

void AudioSource::InitializeClass()
{
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnSourceTransformChanged,
                                              kMessageArgumentInt);
}

void AudioSource::Reset()
{
    AudioBehaviour::Reset();
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_Priority = 128;
    m_Loop = false;
    m_Mute = false;
    m_Spatialize = false;
    m_BypassEffects = false;
    m_BypassListenerEffects = false;
    m_BypassReverbZones = false;
    m_Pan2D = 0.0f;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_PlayOnAwake = true;
    // The curves are only emptied here: CheckConsistency below gives each its default keys and
    // invalidates its cache. The spatial blend therefore ends at 0, fully 2D, where the
    // constructor sets 1.
    m_RolloffCustomCurve.m_Curve.clear();
    m_PanLevelCustomCurve.m_Curve.clear();
    m_SpreadCustomCurve.m_Curve.clear();
    m_ReverbZoneMixCustomCurve.m_Curve.clear();
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    AudioBehaviour::CheckConsistency();
    m_Volume = ClampSourceValue(m_Volume, 0.0f, 1.0f);
    m_Pitch = ClampSourceValue(m_Pitch, -3.0f, 3.0f);
    m_Priority = m_Priority < 0 ? 0 : (m_Priority > 256 ? 256 : m_Priority);
    m_DopplerLevel = ClampSourceValue(m_DopplerLevel, 0.0f, 5.0f);
    // MinDistance is settled first because MaxDistance is then measured against it. With 2 and 1
    // stored, MaxDistance becomes just above 2; equal distances stay equal, and the linear rolloff
    // handles that case itself.
    if (m_MinDistance < 0.0f)
        m_MinDistance = 0.0f;
    if (m_MaxDistance < m_MinDistance)
        m_MaxDistance = m_MinDistance + kMinDistanceGap;

    // Key times are fractions of MaxDistance: full volume at the source, silence at MaxDistance.
    const Keyframe rolloffDefaults[] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
    const Keyframe zero(0.0f, 0.0f);
    const Keyframe one(0.0f, 1.0f);
    CheckCurve(m_RolloffCustomCurve, rolloffDefaults, 2, 1.0f);
    CheckCurve(m_PanLevelCustomCurve, &zero, 1, 1.0f);
    CheckCurve(m_SpreadCustomCurve, &zero, 1, 1.0f);
    CheckCurve(m_ReverbZoneMixCustomCurve, &one, 1, 1.1f);

    // Old data made for a 2D clip plays 2D, without reverb.
    if (m_NeedsLegacyConversion && m_PanLevelCustomCurve.GetKeyCount() == 1)
    {
        // The defaults were filled in above, so a blend curve stored empty has its one key by now
        // and is converted too. A blend curve with more keys is left alone, and so is a source
        // without a clip, since the clip decides between 2D and 3D.
        const AudioClip* const clip = m_AudioClip;
        if (clip != nullptr && !clip->IsLegacy3D())
        {
            m_PanLevelCustomCurve.m_Curve[0].value = 0.0f;
            if (m_ReverbZoneMixCustomCurve.GetKeyCount() > 0)
                m_ReverbZoneMixCustomCurve.m_Curve[0].value = 0.0f;
            m_PanLevelCustomCurve.InvalidateCache();
            m_ReverbZoneMixCustomCurve.InvalidateCache();
        }
    }
}

void AudioSource::PostLoadSetup(const int mode)
{
    if (const Deroz::GameObject* const gameObject = GetGameObjectPtr())
    {
        // Set before the base setup, so that code reached from there sees the loaded position and
        // not the constructor's zero. Without a game object or transform the old value stays.
        if (const Transform* const transform = static_cast<const Transform*>(gameObject->QueryTransform()))
            m_LastPosition = transform->GetPosition();
    }
    AudioBehaviour::PostLoadSetup(mode);
}

void AudioSource::ConvertLegacyRolloff(const float minVolume, const float maxVolume, const float rolloffFactor)
{
    const auto volumeAt = [this, minVolume, maxVolume, rolloffFactor](const float distance)
    {
        // The old model gives m_Volume at distance 1 and falls off from there: with volume and
        // factor 1, distance 2 gives 1 / 2 = 0.5. Close to the source the denominator can reach
        // zero or less, and m_Volume is then used undivided. The minimum is applied last, so it
        // wins if the two limits cross.
        const float denominator = (distance - 1.0f) * rolloffFactor + 1.0f;
        float volume = denominator > 0.0f ? m_Volume / denominator : m_Volume;
        if (volume > maxVolume)
            volume = maxVolume;
        if (volume < minVolume)
            volume = minVolume;
        return volume;
    };
    AnimationCurve& curve = m_RolloffCustomCurve;
    curve.m_Curve.clear();
    curve.AddKey(Keyframe(0.0f, volumeAt(0.0f)));
    // Distances double, which puts the keys close together near the source, where the volume
    // changes fastest. A MaxDistance of 500 gives thirteen keys, 0.1 to 409.6, between the two end
    // keys; one of 0.1 or less gives none.
    for (float t = 0.1f; t < m_MaxDistance; t *= 2.0f)
    {
        const float step = t / 10.0f;
        Keyframe key(t, volumeAt(t));
        // The slopes are measured separately on each side, a tenth of the distance away, so a bend
        // where the volume meets a limit is kept. At 1.6 with volume and factor 1 and limits 0 and
        // 1, they are about -0.43 in and -0.36 out.
        key.inSlope = (volumeAt(t) - volumeAt(t - step)) / step;
        key.outSlope = (volumeAt(t + step) - volumeAt(t)) / step;
        curve.AddKey(key);
    }
    curve.AddKey(Keyframe(m_MaxDistance, volumeAt(m_MaxDistance)));
    curve.InvalidateCache();
}

template <class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    AudioBehaviour::Transfer(transfer);
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_AudioClip, "m_audioClip");
    // A remap pass is concerned with object references only. The output group and the clip are the
    // ones this class adds, so they must stay above this return.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    constexpr bool kConvertingRead = std::is_same_v<TransferFunction, TypeTreeReadTransfer>;
    bool storedVersion1 = false;
    bool storedVersion2 = false;
    if constexpr (kConvertingRead)
    {
        // Only noted here; CheckConsistency does the 2D conversion, which has to ask the clip.
        if (!transfer.IsCurrentVersion())
            m_NeedsLegacyConversion = true;
        storedVersion1 = transfer.IsStoredVersion(1);
        storedVersion2 = transfer.IsStoredVersion(2);
    }
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", kPlayOnAwakeMetaFlags);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    if constexpr (kConvertingRead)
    {
        if (storedVersion1)
        {
            // Missing old fields read as a source that never fades.
            float minVolume = 0.0f;
            float maxVolume = 1.0f;
            float rolloffFactor = 1.0f;
            transfer.Transfer(minVolume, "m_MinVolume");
            transfer.Transfer(maxVolume, "m_MaxVolume");
            transfer.Transfer(rolloffFactor, "m_RolloffFactor");
            transfer.Transfer(m_Loop, "Loop");
            // Needs m_Volume, which was read above, as the level at distance 1. The curve spans
            // the MaxDistance the object already holds, and the return below leaves the remaining
            // settings as they were.
            ConvertLegacyRolloff(minVolume, maxVolume, rolloffFactor);
            m_RolloffMode = kRolloffCustom;
            return;
        }
    }
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    // The bools before this point would leave the next number unaligned in the stream, so it is
    // realigned here, as it is after m_PlayOnAwake and after the bypass flags.
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    // Has to follow the reads of both MaxDistance and the curves. The distance is tested because
    // its reciprocal scales the keys, and zero would make the times infinite.
    if (storedVersion2 && m_MaxDistance != 0.0f && std::isfinite(m_MaxDistance))
    {
        NormaliseCurveTimes(m_RolloffCustomCurve, m_MaxDistance);
        NormaliseCurveTimes(m_PanLevelCustomCurve, m_MaxDistance);
        NormaliseCurveTimes(m_SpreadCustomCurve, m_MaxDistance);
    }
}

IMPLEMENT_OBJECT_TRANSFERS(AudioSource, "AudioSource", AudioSource::kStreamVersion)

float AudioSource::EvaluateDistanceCurve(const AnimationCurve& curve, const float distance) const
{
    // Tested first because the last return reads key 0, which an empty curve lacks.
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    // The second test spares one-key curves the evaluation, as their value is the same at any
    // distance. With a MaxDistance of 500, a distance of 250 evaluates at 0.5.
    if (m_MaxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.Evaluate(distance / m_MaxDistance);
    return curve.GetKey(0).value;
}

float AudioSource::GetSpatialBlend(const float distance) const
{
    return ClampSourceValue(EvaluateDistanceCurve(m_PanLevelCustomCurve, distance), 0.0f, 1.0f);
}

float AudioSource::GetSpreadDegrees(const float distance) const
{
    // The curve stores a fraction of a full circle, so 0.25 gives 90 degrees. Clamping comes
    // before scaling, which keeps the result within 0 to 360.
    return ClampSourceValue(EvaluateDistanceCurve(m_SpreadCustomCurve, distance), 0.0f, 1.0f) * 360.0f;
}

float AudioSource::GetReverbZoneMix(const float distance) const
{
    // A result of 0 turns into kSilentRoomLevel in ReverbZoneMixToRoomLevel.
    if (m_BypassReverbZones)
        return 0.0f;
    return ClampSourceValue(EvaluateDistanceCurve(m_ReverbZoneMixCustomCurve, distance), 0.0f, kMaxReverbZoneMix);
}

int AudioSource::ReverbZoneMixToRoomLevel(const float level)
{
    // Conversions truncate toward zero.
    if (level > 1.0f)
        return static_cast<int>((level - 1.0f) * 10000.0f);
    if (level > 0.0f)
        return static_cast<int>(std::log10(level) * 2000.0f);
    return kSilentRoomLevel;
}

float AudioSource::GetRolloffAttenuation(float distance) const
{
    float gain = 1.0f;
    switch (m_RolloffMode)
    {
    case kRolloffLogarithmic:
    {
        const AudioManager* const manager = GetAudioManagerPtr();
        const float rolloffScale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
        // The scale stretches only the part beyond MinDistance, so the full-volume zone keeps its
        // size. With MinDistance 1 and scale 2, a distance of 5 counts as 9, and the gain drops
        // from 0.2 to about 0.11.
        if (rolloffScale != 1.0f && distance > m_MinDistance)
            distance = m_MinDistance + rolloffScale * (distance - m_MinDistance);
        // Inside MinDistance the quotient exceeds 1 and the final clamp brings it back to full
        // volume. MaxDistance plays no part in this mode.
        gain = m_MinDistance / (distance > kMinRolloffDistance ? distance : kMinRolloffDistance);
        break;
    }
    case kRolloffLinear:
    {
        const float range = m_MaxDistance - m_MinDistance;
        // Equal distances leave nothing to fade over, so full volume is returned before the
        // division by zero. Otherwise, with 1 and 500, a distance of 250.5 gives 249.5 / 499 =
        // 0.5.
        if (range <= 0.0f)
            return 1.0f;
        gain = (m_MaxDistance - distance) / range;
        break;
    }
    case kRolloffCustom:
        // Evaluated even with one key, unlike the other curves.
        if (m_MaxDistance <= 0.0f)
            return 1.0f;
        gain = m_RolloffCustomCurve.Evaluate(distance / m_MaxDistance);
        break;
    default:
        // CheckConsistency does not limit the stored mode, so an unknown value ends up here and
        // plays without attenuation.
        return 1.0f;
    }
    return ClampSourceValue(gain, 0.0f, 1.0f);
}

const Transform* AudioSource::GetTransformPtr() const
{
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
}

const AudioListener* AudioSource::GetActiveAudioListener()
{
    const AudioManager* const manager = GetAudioManagerPtr();
    return manager != nullptr ? static_cast<const AudioListener*>(manager->GetActiveListener()) : nullptr;
}

float AudioSource::GetListenerDistance() const
{
    const AudioListener* const listener = GetActiveAudioListener();
    const Transform* const transform = GetTransformPtr();
    // A missing transform also gives 0, which the distance model treats as the listener standing
    // at the source.
    if (listener == nullptr || transform == nullptr)
        return 0.0f;
    return Magnitude(transform->GetPosition() - listener->GetLastPosition());
}

float AudioSource::GetAttenuation() const
{
    const float distance = GetListenerDistance();
    const float attenuation = GetRolloffAttenuation(distance);
    // The plugin is asked only when the unit, its shared record and the callback all exist;
    // otherwise the plain rolloff stands.
    if (m_SpatializerDSP == nullptr || m_SpatializerData == nullptr ||
        m_SpatializerData->distanceAttenuationCallback == nullptr)
        return attenuation;
    // The unit's user data is the plugin's state.
    void* state = nullptr;
    if (m_SpatializerDSP->getUserData(&state) != AudioKit::kOK || state == nullptr)
        return attenuation;
    // Starts as the rolloff value, so a callback that reports success without writing a result
    // changes nothing.
    float result = attenuation;
    const int failed = m_SpatializerData->distanceAttenuationCallback(static_cast<AudioEffectState*>(state), distance,
                                                                      attenuation, &result);
    // Zero means success. A failing callback's output is discarded, even if it wrote one; a
    // successful one is returned as given, without a further clamp.
    return failed == 0 ? result : attenuation;
}
