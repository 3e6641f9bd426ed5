/*
 * Carries one playback from the request to play until its end. Each setter stores its value in a
 * parameter buffer; without a kit channel it also raises a dirty flag, with one it sends the value
 * to the kit at once. When SetFMODChannel attaches a channel, the buffer is replayed, followed by
 * volume, pitch and pause state. The instance normally dies inside the kit's end callback, which
 * may run during Stop, so code that calls Stop must not count on the instance afterwards.
 * SoundChannel is a counted handle to a small shared record, and the destructor clears that
 * record's target so that remaining handles read as empty.
 */
#include "Runtime/Audio/sound/SoundChannel.h"

#include <cstring>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioKitReport.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr char kSoundChannelUnit[] = "Runtime/Audio/sound/SoundChannel";

// Reports a kit call with the text the call is known by.
bool ReportChannelCall(const int result, const int line, const char* text)
{
    return ReportAudioKitResult(result, kSoundChannelUnit, line, text);
}

// A macro rather than a function because __LINE__ has to expand where the kit call stands;
// otherwise each report would carry the same line.
#define CHANNEL_REPORT(call, text) ReportChannelCall((call), __LINE__, (text))

// Limits a value to the range from minimum to maximum. The first test is negated so that NaN,
// which fails every comparison, also gives the minimum: for 0 to 360, NaN gives 0 and 400 gives
// 360.
float ClampChannelValue(const float value, const float minimum, const float maximum)
{
    if (!(value >= minimum))
        return minimum;
    return value > maximum ? maximum : value;
}

uint32_t LoopMode(const bool loop)
{
    return loop ? AudioKit::kModeLoopNormal : AudioKit::kModeLoopOff;
}

// Replays one delay type if it is dirty. The high word's flag is bit type and the low word's is
// bit 4 + type, so type 2 uses 0x0004 and 0x0040. Testing the high flag is enough because setDelay
// marks both together.
void ApplyBufferedDelay(AudioKit::Channel* channel, SoundChannelInstance::ParameterBuffer& buffer, const int type,
                        const int line, const char* text)
{
    const uint16_t highFlag = static_cast<uint16_t>(1u << type);
    const uint16_t lowFlag = static_cast<uint16_t>(1u << (4 + type));
    if ((buffer.flagsB & highFlag) == 0)
        return;
    buffer.flagsB &= static_cast<uint16_t>(~(highFlag | lowFlag));
    ReportChannelCall(channel->setDelay(type, buffer.delayHigh[type], buffer.delayLow[type]), line, text);
}
} // namespace

// ---- The parameter buffer

void SoundChannelInstance::ParameterBuffer::Apply(AudioKit::Channel* channel)
{
    // kB_Buffered is the gate for the whole replay: MarkBuffered raises it with every buffered
    // value, so a clear bit means there is nothing to send. Each block below clears its own flag
    // before its kit call, so a second Apply sends nothing twice.
    if ((flagsB & kB_Buffered) == 0)
        return;
    flagsB &= static_cast<uint16_t>(~kB_Buffered);
    if (flagsB & kB_Mute)
    {
        flagsB &= static_cast<uint16_t>(~kB_Mute);
        CHANNEL_REPORT(channel->setMute(mute), "channel->setMute(mute)");
    }
    if (flagsB & kB_Loop)
    {
        flagsB &= static_cast<uint16_t>(~kB_Loop);
        channel->setMode(LoopMode(loop));
    }
    if (flagsB & kB_PositionPCM)
    {
        flagsB &= static_cast<uint16_t>(~kB_PositionPCM);
        CHANNEL_REPORT(channel->setPosition(positionPCM, AudioKit::kTimeUnitPCM),
                       "channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM)");
    }
    if (flagsA & kA_ChannelGroup)
    {
        flagsA &= static_cast<uint16_t>(~kA_ChannelGroup);
        CHANNEL_REPORT(channel->setChannelGroup(channelGroup), "channel->setChannelGroup(group)");
    }
    if (flagsB & kB_Priority)
    {
        flagsB &= static_cast<uint16_t>(~kB_Priority);
        CHANNEL_REPORT(channel->setPriority(priority), "channel->setPriority(priority)");
    }
    if (flagsB & kB_Reverb)
    {
        flagsB &= static_cast<uint16_t>(~kB_Reverb);
        CHANNEL_REPORT(channel->setReverbProperties(&reverbProperties),
                       "channel->setReverbProperties(&reverbproperties)");
    }
    ApplyBufferedDelay(channel, *this, AudioKit::kDelayDSPClockStart, __LINE__,
                       "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, delayhi[FMOD_DELAYTYPE_DSPCLOCK_START], "
                       "delaylo[FMOD_DELAYTYPE_DSPCLOCK_START])");
    ApplyBufferedDelay(channel, *this, AudioKit::kDelayDSPClockEnd, __LINE__,
                       "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, delayhi[FMOD_DELAYTYPE_DSPCLOCK_END], "
                       "delaylo[FMOD_DELAYTYPE_DSPCLOCK_END])");
    ApplyBufferedDelay(channel, *this, AudioKit::kDelayDSPClockPause, __LINE__,
                       "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_PAUSE, delayhi[FMOD_DELAYTYPE_DSPCLOCK_PAUSE], "
                       "delaylo[FMOD_DELAYTYPE_DSPCLOCK_PAUSE])");
    if (flagsB & kB_Pan)
    {
        flagsB &= static_cast<uint16_t>(~kB_Pan);
        CHANNEL_REPORT(channel->setPan(pan), "channel->setPan(pan)");
    }
    // The kit call takes both vectors, so one dirty flag sends both. A vector that was never set
    // goes out as the zero it got when the buffer was value-initialised.
    if (flagsA & (kA_Position | kA_Velocity))
    {
        flagsA &= static_cast<uint16_t>(~(kA_Position | kA_Velocity));
        CHANNEL_REPORT(channel->set3DAttributes(&position, &velocity), "channel->set3DAttributes(&pos, &vel)");
    }
    if (flagsA & kA_DopplerLevel)
    {
        flagsA &= static_cast<uint16_t>(~kA_DopplerLevel);
        CHANNEL_REPORT(channel->set3DDopplerLevel(dopplerLevel), "channel->set3DDopplerLevel(dopplerlevel)");
    }
    // set3DMinMaxDistance marks both distances together, so the minimum's flag stands for the pair
    // and both are cleared.
    if (flagsA & kA_MinDistance)
    {
        flagsA &= static_cast<uint16_t>(~(kA_MinDistance | kA_MaxDistance));
        CHANNEL_REPORT(channel->set3DMinMaxDistance(minDistance, maxDistance),
                       "channel->set3DMinMaxDistance(minDist, maxDist)");
    }
    if (flagsA & kA_PanLevel)
    {
        flagsA &= static_cast<uint16_t>(~kA_PanLevel);
        CHANNEL_REPORT(channel->set3DPanLevel(panLevel), "channel->set3DPanLevel(panlevel)");
    }
    if (flagsA & kA_Spread)
    {
        flagsA &= static_cast<uint16_t>(~kA_Spread);
        CHANNEL_REPORT(channel->set3DSpread(spread), "channel->set3DSpread(spread)");
    }
}

// ---- The instance

SoundChannelInstance::SoundChannelInstance(const SoundHandle& handle, const bool paused)
    : m_Volume(1.0f), m_OneShotVolumeScale(1.0f), m_Pitch(1.0f), m_BaseFrequency(1.0f), m_Paused(paused),
      m_Source(nullptr), m_Flags(0), m_FMODChannel(nullptr), m_Buffer{}, m_UserData{GetSoundChannelUserDataTag(), this,
                                                                                    GetSoundChannelUserDataString()},
      m_Handle(handle), m_InstanceLink(this), m_PendingLink(this), m_ManagerLink(this), m_Stopped(false),
      m_WeakData(new (MemoryLabel::Audio) WeakPtr<SoundChannelInstance>::SharedData(MemoryLabel::Audio, this))
{
    CheckSoundMainThread("SoundChannelInstance::SoundChannelInstance(SoundHandle, bool)");
    // The manager's list is what gets this channel its Update calls, and with them the retries of
    // a refused position. Without a manager the channel is created all the same, but unlisted.
    if (SoundManager* const manager = GetSoundManager())
        manager->AddChannel(m_ManagerLink);
}

// Runs from the end callback or directly for a channel that has no kit channel to end it. It tells
// the source, leaves the lists, empties the weak handles and lastly lets go of the sound.
SoundChannelInstance::~SoundChannelInstance()
{
    if (SoundChannelOwner* const source = m_Source)
    {
        // Cleared before the call so that the source is told once, even if its handler comes back
        // into this channel.
        m_Source = nullptr;
        source->OnChannelEnded(*this);
    }
    m_InstanceLink.RemoveFromList();
    m_PendingLink.RemoveFromList();
    m_ManagerLink.RemoveFromList();
    // The target is cleared before this instance's own reference goes: SoundChannel handles may
    // keep the record alive, and they must find null in it from here on.
    m_WeakData->ClearTarget();
    m_WeakData->Release();
    m_WeakData = nullptr;
    // Dropping the handle can queue the sound for disposal through ReleaseIfNotReferenced, so this
    // comes after the channel has left the sound's lists.
    m_Handle.Release();
}

// Called by the setters after they store a value. The flags describe what the kit has not yet been
// given, so they are raised while no channel exists and cleared when the caller is about to send
// the value itself, or has just sent it.
void SoundChannelInstance::MarkBuffered(const uint16_t flagsA, const uint16_t flagsB)
{
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.flagsA |= flagsA;
        // kB_Buffered is added even when flagsB is 0, as it is for a setter that uses only flags
        // A; without it Apply would return early and the value would never reach the kit.
        m_Buffer.flagsB |= static_cast<uint16_t>(flagsB | kB_Buffered);
    }
    else
    {
        m_Buffer.flagsA &= static_cast<uint16_t>(~flagsA);
        m_Buffer.flagsB &= static_cast<uint16_t>(~flagsB);
    }
}

// Attaches the kit channel and brings it up to date with what was set while there was none. Null
// only detaches: buffer and flags stay as they are.
void SoundChannelInstance::SetFMODChannel(AudioKit::Channel* channel)
{
    m_FMODChannel = channel;
    if (channel == nullptr)
        return;
    AudioKit::Channel* const fmodchannel = channel;
    // The user data goes in before the callback is registered, because the callback finds its
    // instance through it.
    CHANNEL_REPORT(fmodchannel->setUserData(&m_UserData), "fmodchannel->setUserData(&m_UserData)");
    CHANNEL_REPORT(fmodchannel->setCallback(&SoundChannelInstance::FMODChannelCallback),
                   "fmodchannel->setCallback(FMODChannelCallback)");
    // The base frequency must be read before the parameters are applied, since UpdatePitch
    // multiplies by it. A sound at 44100 with pitch 1.5 is then set to 66150.
    CHANNEL_REPORT(fmodchannel->getFrequency(&m_BaseFrequency), "fmodchannel->getFrequency(&m_BaseFrequency)");
    ApplyBufferedParameters();
}

// Sends the dirty parameters, then volume, pitch and pause state, which have no dirty flags and
// are therefore sent on every call. The pause state follows the others because the manager starts
// kit channels paused: nothing is heard before the settings are in place.
void SoundChannelInstance::ApplyBufferedParameters()
{
    if (m_FMODChannel == nullptr)
        return;
    m_Buffer.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
    if (m_Source != nullptr)
        m_Source->UpdateEffectsActive(false);
}

// Either vector may be null, which leaves its buffered value and flag alone. The live call passes
// the null on to the kit.
int SoundChannelInstance::set3DAttributes(const AudioKit::Vector* position, const AudioKit::Vector* velocity)
{
    uint16_t flags = 0;
    if (position != nullptr)
    {
        m_Buffer.position = *position;
        flags |= kA_Position;
    }
    if (velocity != nullptr)
    {
        m_Buffer.velocity = *velocity;
        flags |= kA_Velocity;
    }
    MarkBuffered(flags, 0);
    if (m_FMODChannel == nullptr)
        return 0;
    const AudioKit::Vector* const pos = position;
    const AudioKit::Vector* const vel = velocity;
    const int result = m_FMODChannel->set3DAttributes(pos, vel);
    CHANNEL_REPORT(result, "m_FMODChannel->set3DAttributes(pos, vel)");
    return result;
}

int SoundChannelInstance::set3DDopplerLevel(const float level)
{
    m_Buffer.dopplerLevel = level;
    MarkBuffered(kA_DopplerLevel, 0);
    if (m_FMODChannel == nullptr)
        return 0;
    const int result = m_FMODChannel->set3DDopplerLevel(level);
    CHANNEL_REPORT(result, "m_FMODChannel->set3DDopplerLevel(dopplerlevel)");
    return result;
}

int SoundChannelInstance::set3DMinMaxDistance(const float minDistance, const float maxDistance)
{
    m_Buffer.minDistance = minDistance;
    m_Buffer.maxDistance = maxDistance;
    MarkBuffered(kA_MinDistance | kA_MaxDistance, 0);
    if (m_FMODChannel == nullptr)
        return 0;
    // Only the kit gets the adjusted pair; the buffer keeps what was given. A minimum that is
    // negative or NaN becomes 0, and the maximum is raised to at least the minimum, so 5 and 2 are
    // sent as 5 and 5.
    const float minDist = minDistance > 0.0f ? minDistance : 0.0f;
    const float maxDist = maxDistance < minDist ? minDist : maxDistance;
    const int result = m_FMODChannel->set3DMinMaxDistance(minDist, maxDist);
    CHANNEL_REPORT(result, "m_FMODChannel->set3DMinMaxDistance(minDist, maxDist)");
    return result;
}

int SoundChannelInstance::set3DPanLevel(const float level)
{
    m_Buffer.panLevel = level;
    MarkBuffered(kA_PanLevel, 0);
    if (m_FMODChannel == nullptr)
        return 0;
    // The clamp applies to the value sent, while the buffer holds the level as the caller gave it.
    const int result = m_FMODChannel->set3DPanLevel(ClampChannelValue(level, 0.0f, 1.0f));
    CHANNEL_REPORT(result, "m_FMODChannel->set3DPanLevel(panlevel)");
    return result;
}

int SoundChannelInstance::set3DSpread(const float angle)
{
    m_Buffer.spread = angle;
    MarkBuffered(kA_Spread, 0);
    if (m_FMODChannel == nullptr)
        return 0;
    const int result = m_FMODChannel->set3DSpread(ClampChannelValue(angle, 0.0f, 360.0f));
    CHANNEL_REPORT(result, "m_FMODChannel->set3DSpread(spread)");
    return result;
}

int SoundChannelInstance::setChannelGroup(AudioKit::ChannelGroup* group)
{
    m_Buffer.channelGroup = group;
    MarkBuffered(kA_ChannelGroup, 0);
    if (m_FMODChannel == nullptr)
        return 0;
    const int result = m_FMODChannel->setChannelGroup(group);
    CHANNEL_REPORT(result, "m_FMODChannel->setChannelGroup(group)");
    return result;
}

int SoundChannelInstance::setDelay(const int delayType, const uint32_t high, const uint32_t low)
{
    // The type indexes arrays of four and selects flag bits, so anything outside 0 to 3 is refused
    // before the buffer is touched.
    if (delayType < 0 || delayType > 3)
        return AudioKit::kErrInvalidParam;
    m_Buffer.delayHigh[delayType] = high;
    m_Buffer.delayLow[delayType] = low;
    // Both words are marked as one unit: type 1 gives bits 1 and 5, which is 0x22.
    MarkBuffered(0, static_cast<uint16_t>((1u << delayType) | (1u << (4 + delayType))));
    if (m_FMODChannel == nullptr)
        return 0;
    const int result = m_FMODChannel->setDelay(delayType, high, low);
    CHANNEL_REPORT(result, "m_FMODChannel->setDelay(delaytype, delayhi, delaylo)");
    return result;
}

int SoundChannelInstance::setMute(const bool mute)
{
    m_Buffer.mute = mute;
    MarkBuffered(0, kB_Mute);
    if (m_FMODChannel == nullptr)
        return 0;
    const int result = m_FMODChannel->setMute(mute);
    CHANNEL_REPORT(result, "m_FMODChannel->setMute(mute)");
    return result;
}

int SoundChannelInstance::setPan(const float pan)
{
    m_Buffer.pan = pan;
    MarkBuffered(0, kB_Pan);
    if (m_FMODChannel == nullptr)
        return 0;
    const int result = m_FMODChannel->setPan(pan);
    CHANNEL_REPORT(result, "m_FMODChannel->setPan(pan)");
    return result;
}

int SoundChannelInstance::setPriority(const int priority)
{
    m_Buffer.priority = priority;
    MarkBuffered(0, kB_Priority);
    if (m_FMODChannel == nullptr)
        return 0;
    const int result = m_FMODChannel->setPriority(priority);
    CHANNEL_REPORT(result, "m_FMODChannel->setPriority(priority)");
    return result;
}

// Null leaves the buffered copy and its flag unchanged. With a kit channel the null is still
// passed on; without one the call has no effect and gives 0.
int SoundChannelInstance::setReverbProperties(const AudioKit::ReverbChannelProperties* properties)
{
    if (properties != nullptr)
    {
        m_Buffer.reverbProperties = *properties;
        MarkBuffered(0, kB_Reverb);
    }
    if (m_FMODChannel == nullptr)
        return 0;
    const int result = m_FMODChannel->setReverbProperties(properties);
    CHANNEL_REPORT(result, "m_FMODChannel->setReverbProperties(reverbproperties)");
    return result;
}

int SoundChannelInstance::SetLoop(const bool loop)
{
    m_Buffer.loop = loop;
    MarkBuffered(0, kB_Loop);
    if (m_FMODChannel == nullptr)
        return 0;
    const int result = m_FMODChannel->setMode(LoopMode(loop));
    CHANNEL_REPORT(result, "m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF)");
    return result;
}

// Gives 0 whatever the kit answers. A position refused as not ready is kept for a later try, and
// other failures are only reported.
int SoundChannelInstance::SetPositionPCM(const uint32_t position)
{
    m_Buffer.positionPCM = position;
    MarkBuffered(0, kB_PositionPCM);
    if (m_FMODChannel == nullptr)
        return 0;
    const int result = m_FMODChannel->setPosition(position, AudioKit::kTimeUnitPCM);
    // MarkBuffered has just cleared the flag because a channel exists, so it is raised again here.
    // That flag is what makes Update send the position again.
    if (result == AudioKit::kErrNotReady)
        m_Buffer.flagsB |= static_cast<uint16_t>(kB_PositionPCM | kB_Buffered);
    else if (result != AudioKit::kOK)
        CHANNEL_REPORT(result, "result");
    return 0;
}

bool SoundChannelInstance::Accepts3DRefresh() const
{
    return m_FMODChannel != nullptr && m_FMODChannel->accepts3DRefresh();
}

// Sends position, velocity, pan level, spread, pan, room and volume in one kit call. The buffer
// takes the new values only after the kit accepts them, so after a refusal the caller can still
// use the separate setters from an unchanged state.
int SoundChannelInstance::Apply3DRefresh(const AudioKit::Channel3DRefresh& values, Refresh3DStamp* const stamp)
{
    if (m_FMODChannel == nullptr)
        return AudioKit::kErrInvalidHandle;
    // Member by member: the values were mostly just stored as scalars.
    const AudioKit::Channel3DRefresh kit{{values.position.x, values.position.y, values.position.z},
                                         {values.velocity.x, values.velocity.y, values.velocity.z},
                                         ClampChannelValue(values.panLevel, 0.0f, 1.0f),
                                         ClampChannelValue(values.spread, 0.0f, 360.0f),
                                         values.pan,
                                         values.room,
                                         (m_Flags & 1) != 0 ? m_Volume * m_OneShotVolumeScale : m_Volume};
    // The kit writes the reverb properties only when it takes the refresh.
    uint32_t kitStamp = AudioKit::kNo3DRefreshStamp;
    // The kit writes the reverb properties straight into the buffer, which keeps the buffered copy
    // in step without a second call.
    const int result = m_FMODChannel->set3DRefresh(&kit, &m_Buffer.reverbProperties, &kitStamp);
    if (result != AudioKit::kOK)
        return result;
    if (stamp != nullptr)
    {
        // The stamp names a channel only if the kit handed out a stamp and the one-shot scale is
        // off. Otherwise its channel is null and Holds3DRefresh answers false, so the next refresh
        // is not skipped.
        const bool held = kitStamp != AudioKit::kNo3DRefreshStamp && (m_Flags & 1) == 0;
        *stamp = Refresh3DStamp{held ? m_FMODChannel : nullptr, kitStamp, m_Volume};
    }
    m_Buffer.position = kit.position;
    m_Buffer.velocity = kit.velocity;
    // Pan level and spread are stored unclamped, as set3DPanLevel and set3DSpread do.
    m_Buffer.panLevel = values.panLevel;
    m_Buffer.spread = values.spread;
    m_Buffer.pan = values.pan;
    // A kit channel exists here, so this clears the flags of everything the refresh has just
    // delivered.
    MarkBuffered(kA_Position | kA_Velocity | kA_PanLevel | kA_Spread, kB_Pan | kB_Reverb);
    return 0;
}

// Answers from the buffer and not from the kit. setDelay stores there with or without a channel,
// so this is the last delay set; null outputs are skipped.
int SoundChannelInstance::getDelay(const int delayType, uint32_t* high, uint32_t* low) const
{
    if (delayType < 0 || delayType > 3)
        return AudioKit::kErrInvalidParam;
    if (high != nullptr)
        *high = m_Buffer.delayHigh[delayType];
    if (low != nullptr)
        *low = m_Buffer.delayLow[delayType];
    return 0;
}

// The buffered copy is written first and is the answer while there is no kit channel. With one,
// the kit is then asked to fill the same structure.
int SoundChannelInstance::getReverbProperties(AudioKit::ReverbChannelProperties* properties)
{
    if (properties != nullptr)
        *properties = m_Buffer.reverbProperties;
    if (m_FMODChannel == nullptr)
        return 0;
    AudioKit::ReverbChannelProperties* const reverbproperties = properties;
    const int result = m_FMODChannel->getReverbProperties(reverbproperties);
    CHANNEL_REPORT(result, "m_FMODChannel->getReverbProperties(reverbproperties)");
    return result;
}

// A channel still waiting for its sound has no kit channel and so counts as not playing.
int SoundChannelInstance::isPlaying(bool* playing)
{
    if (m_FMODChannel == nullptr)
    {
        *playing = false;
        return 0;
    }
    const int result = m_FMODChannel->isPlaying(playing);
    CHANNEL_REPORT(result, "m_FMODChannel->isPlaying(playing)");
    return result;
}

// Without a kit channel nothing can be audible, so the answer is virtual.
int SoundChannelInstance::isVirtual(bool* isVirtual)
{
    if (m_FMODChannel == nullptr)
    {
        *isVirtual = true;
        return 0;
    }
    const int result = m_FMODChannel->isVirtual(isVirtual);
    CHANNEL_REPORT(result, "m_FMODChannel->isVirtual(isVirtual)");
    return result;
}

void SoundChannelInstance::UpdateVolume()
{
    if (m_FMODChannel == nullptr)
        return;
    float mixVolume = m_Volume;
    // With bit 0 set the one-shot scale is multiplied in: volume 0.8 and scale 0.5 send 0.4. With
    // it clear the scale is ignored.
    if (m_Flags & 1)
        mixVolume *= m_OneShotVolumeScale;
    CHANNEL_REPORT(m_FMODChannel->setVolume(mixVolume), "m_FMODChannel->setVolume(mixVolume)");
}

void SoundChannelInstance::UpdatePitch()
{
    if (m_FMODChannel == nullptr)
        return;
    CHANNEL_REPORT(m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency),
                   "m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency)");
}

void SoundChannelInstance::UpdatePauseState()
{
    if (m_FMODChannel == nullptr)
        return;
    CHANNEL_REPORT(m_FMODChannel->setPaused(m_Paused), "m_FMODChannel->setPaused(paused)");
}

// Ends the playback by one of two ways. A pending channel tells its source at once and is marked
// stopped, to be destroyed later with its sound; a channel with a kit channel is ended through the
// kit's callback. After this call the instance may be gone.
void SoundChannelInstance::Stop()
{
    if (m_PendingLink.IsInList())
    {
        if (SoundChannelOwner* const source = m_Source)
        {
            m_Source = nullptr;
            source->OnChannelEnded(*this);
        }
        m_Stopped = true;
    }
    // The end callback destroys this instance before stop returns.
    if (m_FMODChannel != nullptr)
        CHANNEL_REPORT(m_FMODChannel->stop(), "m_FMODChannel->stop()");
}

// Sends a position again that SetPositionPCM could not place. A failure is not reported, because
// the flag stays up and the next update tries again.
void SoundChannelInstance::Update()
{
    if (m_FMODChannel == nullptr || (m_Buffer.flagsB & kB_PositionPCM) == 0)
        return;
    if (m_FMODChannel->setPosition(m_Buffer.positionPCM, AudioKit::kTimeUnitPCM) == AudioKit::kOK)
        m_Buffer.flagsB &= static_cast<uint16_t>(~kB_PositionPCM);
}

// The kit knows only its own channel, so the instance is found through the user data that
// SetFMODChannel stored. Of the callback types, 1 only updates the source's effects, the end type
// destroys the instance, and others are ignored.
int SoundChannelInstance::FMODChannelCallback(AudioKit::Channel* fmodchannel, const int type, void*, void*)
{
    CheckSoundMainThread("static FMOD_RESULT SoundChannelInstance::FMODChannelCallback(FMOD_CHANNEL *, "
                         "FMOD_CHANNEL_CALLBACKTYPE, void *, void *)");
    SoundUserDataGeneric* userData = nullptr;
    CHANNEL_REPORT(fmodchannel->getUserData(reinterpret_cast<void**>(&userData)),
                   "fmodchannel->getUserData ((void**)&userData)");
    // The tag is compared before the owner is cast, since the owner is an untyped pointer and
    // sound instances use the same structure with another tag. A failed getUserData leaves the
    // pointer null and ends here too.
    if (userData == nullptr || userData->typeTag != GetSoundChannelUserDataTag() || userData->owner == nullptr)
        return 0;
    SoundChannelInstance* const channel = static_cast<SoundChannelInstance*>(userData->owner);
    if (type == 1)
    {
        if (channel->m_Source != nullptr)
            channel->m_Source->UpdateEffectsActive(false);
        return 0;
    }
    if (type != AudioKit::kChannelCallbackEnd)
        return 0;
    if (channel->m_Source != nullptr)
        channel->m_Source->UpdateEffectsActive(false);
    // The link is cut on both sides before the instance is deleted: a later callback finds no
    // owner, and the source's handler, run from the destructor, sees a channel without a kit
    // channel.
    CHANNEL_REPORT(fmodchannel->setUserData(nullptr), "fmodchannel->setUserData(NULL)");
    channel->m_FMODChannel = nullptr;
    if (SoundHandle::Instance* const instance = channel->m_Handle.GetInstance())
    {
        // For a stream the clip is handed this channel's handle to compare with its own. This has
        // to come before the deletion, which releases the handle.
        if ((instance->GetMode() & AudioKit::kModeCreateStream) != 0 && instance->GetClip() != nullptr)
            instance->GetClip()->ReleaseHandleIfSame(channel->m_Handle);
    }
    // The destructor tells the source and unlinks the channel, so nothing may use it after this
    // line.
    DeleteWithLabel(channel, MemoryLabel::Audio);
    return 0;
}

// ---- Weak handles

SoundChannel::SoundChannel(SharedData* data) : m_Data(data)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundChannel::SoundChannel(const SoundChannel& other) : m_Data(other.m_Data)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundChannel::~SoundChannel()
{
    if (m_Data != nullptr)
        m_Data->Release();
}

// The new record is retained before the old one is released. With the order reversed, assigning a
// handle to itself could free the record while it is still needed.
SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    if (other.m_Data != nullptr)
        other.m_Data->Retain();
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = other.m_Data;
    return *this;
}

// The handle returned does not own the instance: dropping it leaves the playback running. The
// instance goes through the end callback or through its sound.
SoundChannel SoundChannel::Create(const SoundHandle& handle, const bool paused)
{
    CheckSoundMainThread("static SoundChannel SoundChannel::Create(SoundHandle, bool)");
    SoundChannelInstance* const instance = NewWithLabel<SoundChannelInstance>(MemoryLabel::Audio, handle, paused);
    return SoundChannel(instance->GetWeakData());
}

// Gives null once the playback has ended, so callers need to test IsNull before they go through
// the arrow.
SoundChannelInstance* SoundChannel::operator->() const
{
    CheckSoundMainThread("SoundChannelInstance *SoundChannel::operator->() const");
    return GetInstance();
}
