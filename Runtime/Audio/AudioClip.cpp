#include "Runtime/Audio/AudioClip.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioKitReport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ScriptAudioBuffers.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/Web/WWW.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"

namespace
{
constexpr char kAudioClipUnit[] = "Runtime/Audio/AudioClip";
constexpr uint32_t kLoadFromFileMode = 2;
constexpr unsigned int kLoopPointPriming = 2112;

// Guards the queued data of every legacy record.
Mutex& QueuedDataLock()
{
    static Mutex lock;
    return lock;
}

bool IsTrackerSoundType(const int type)
{
    return type == AudioKit::kSoundTypeIT || type == AudioKit::kSoundTypeMOD || type == AudioKit::kSoundTypeS3M ||
           type == AudioKit::kSoundTypeXM;
}

// The clip a kit sound was made for: its user data must be a sound
// instance's record with a clip.
AudioClip* ClipOfKitSound(AudioKit::Sound* sound)
{
    void* userData = nullptr;
    if (sound == nullptr || sound->getUserData(&userData) != AudioKit::kOK || userData == nullptr)
        return nullptr;
    const SoundUserDataGeneric* const record = static_cast<const SoundUserDataGeneric*>(userData);
    if (record->typeTag != GetSoundInstanceUserDataTag() || record->owner == nullptr)
        return nullptr;
    SampleClip* const clip = static_cast<SoundHandle::Instance*>(record->owner)->GetClip();
    return clip != nullptr && clip->IsDerivedFromClass(AudioClip::kClassID) ? static_cast<AudioClip*>(clip) : nullptr;
}

void ForEachAudioClip(void (*action)(AudioClip& clip))
{
    dynamic_array<Object*> clips(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(AudioClip::kClassID, clips, false);
    for (Object* const object : clips)
        action(*static_cast<AudioClip*>(object));
}
} // namespace

// ---- SampleClip

SampleClip::SampleClip(const MemoryLabel label)
    : NamedObject(label), m_Frequency(0), m_Channels(0), m_BitsPerSample(0), m_IsTrackerFormat(false), m_Length(0.0f),
      m_LoadType(kDecompressOnLoad), m_SubsoundIndex(0), m_PreloadAudioData(true), m_LoadInBackground(false),
      m_Legacy3D(false), m_CompressionFormat(0), m_ModifiedClipNode(this), m_LoadedOnRequest(false)
{
}

SampleClip::~SampleClip() = default;

void SampleClip::RegisterClassInfo()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClassInfo();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "SampleClip", sizeof(SampleClip), &ProduceObject<SampleClip>,
                          false);
}

template <class TransferFunction>
void SampleClip::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
}

IMPLEMENT_OBJECT_TRANSFERS(SampleClip, "SampleClip", 1)

void SampleClip::PrepareForDelete()
{
    m_ModifiedClipNode.RemoveFromList();
    NamedObject::PrepareForDelete();
}

bool SampleClip::IsAudioDisabled()
{
    const AudioManager* const manager = GetAudioManagerPtr();
    return manager != nullptr && manager->IsAudioDisabled();
}

uint32_t SampleClip::GetMode() const
{
    const bool hardware = m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8;
    uint32_t mode = hardware ? 0x32u : 0x52u;
    if (m_IsTrackerFormat)
    {
        mode |= AudioKit::kModeAccurateTime;
        if (m_LoadInBackground)
            ErrorStringObject("At present background loading of tracked music files is not supported and will "
                              "therefore block the system. Consider changing the load type of the AudioClip such that "
                              "it is loaded when the scene is initialized.",
                              GetInstanceID());
    }
    else if (m_LoadInBackground)
    {
        mode |= AudioKit::kModeNonBlocking;
    }
    int32_t loadType = m_LoadType;
    if (m_Channels >= 3)
    {
        if (loadType == kCompressedInMemory && m_CompressionFormat != 0)
            loadType = kStreaming;
    }
    else if (loadType == kStreaming && m_Length < 0.5f)
    {
        loadType = kCompressedInMemory;
    }
    if (loadType == kStreaming)
        mode |= AudioKit::kModeCreateStream;
    else if (loadType == kCompressedInMemory)
        mode |= AudioKit::kModeCreateCompressedSample;
    else if (loadType == kDecompressOnLoad)
        mode |= AudioKit::kModeCreateSample;
    return mode;
}

uint32_t SampleClip::GetSoundHandleFlags() const
{
    if ((GetMode() & AudioKit::kModeCreateStream) != 0 || (m_IsTrackerFormat && m_LoadType == kCompressedInMemory))
        return SoundHandle::kFlagInstancePerChannel;
    return 0;
}

void SampleClip::LoadSound()
{
    if (IsAudioDisabled() || (!m_PreloadAudioData && !m_LoadedOnRequest) || m_Resource.m_Source.empty())
        return;
    SoundManager* const manager = GetSoundManager();
    if (manager == nullptr)
        return;
    m_Sound = manager->GetHandle(m_Resource, m_SubsoundIndex, GetMode(), GetSoundHandleFlags(), this, false);
}

bool SampleClip::LoadAudioData()
{
    if (IsAudioDisabled())
        return true;
    if (m_LoadedOnRequest || (m_PreloadAudioData && m_LoadType != kStreaming))
        return false;
    m_LoadedOnRequest = true;
    LoadSound();
    if (SoundManager* const manager = GetSoundManager())
        manager->RegisterModifiedClip(this);
    return true;
}

bool SampleClip::UnloadAudioData()
{
    if (IsAudioDisabled())
        return true;
    if (m_PreloadAudioData && m_LoadType != kStreaming)
    {
        ErrorStringObject("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().",
                          GetInstanceID());
        return false;
    }
    if (!m_LoadedOnRequest)
        return false;
    const SoundHandle::Instance* const instance = m_Sound.GetInstance();
    if (instance != nullptr && instance->GetLoadState() != SoundHandle::kLoadStateLoaded &&
        instance->GetLoadState() != SoundHandle::kLoadStateFailed)
        WarningStringObject("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a "
                            "lot, some scripts may be doing too many dynamic load/unload operations which will "
                            "negatively affect performance.",
                            GetInstanceID());
    m_LoadedOnRequest = false;
    if (SoundManager* const manager = GetSoundManager())
        manager->UnloadClip(this);
    return true;
}

SoundHandleAPI::LoadState SampleClip::GetLoadState()
{
    if (IsAudioDisabled())
        return SoundHandleAPI::kLoadStateNone;
    return m_Sound.GetLoadState();
}

SoundChannel SampleClip::CreateChannel(const bool paused, const uint64_t startTime)
{
    if (IsAudioDisabled())
        return SoundChannel();
    if (m_Sound.IsNull())
        LoadSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    if (startTime != 0)
    {
        if (SoundChannelInstance* const instance = channel.GetInstance())
            ReportAudioKitResult(instance->setDelay(AudioKit::kDelayDSPClockStart,
                                                    static_cast<uint32_t>(startTime >> 32),
                                                    static_cast<uint32_t>(startTime & 0xFFFFFFFFu)),
                                 kAudioClipUnit, __LINE__,
                                 "channel->setDelay (FMOD_DELAYTYPE_DSPCLOCK_START, Deroz_HiWord(startTime), "
                                 "Deroz_LoWord(startTime))");
    }
    return channel;
}

void SampleClip::ReleaseHandleIfSame(const SoundHandle& handle)
{
    if (m_Sound.SharesDataWith(handle))
        m_Sound.Release();
}

void SampleClip::RestoreFromDisk()
{
    m_ModifiedClipNode.RemoveFromList();
    if (PersistentManager* const persistent = GetPersistentManagerPtr())
        persistent->ReloadFromDisk(this);
}

void AdjustLoopPointsForCompressionFormat(SampleClip* clip, AudioKit::Sound* sound)
{
    if (clip == nullptr || sound == nullptr || clip->GetCompressionFormat() != 7)
        return;
    const float end = clip->m_Length * static_cast<float>(clip->m_Frequency) + static_cast<float>(kLoopPointPriming);
    const unsigned int loopEnd = end > 0.0f && end < 4294967296.0f ? static_cast<unsigned int>(end) : 0u;
    ReportAudioKitResult(
        sound->setLoopPoints(kLoopPointPriming, AudioKit::kTimeUnitPCM, loopEnd, AudioKit::kTimeUnitPCM),
        kAudioClipUnit, __LINE__,
        "sound->setLoopPoints(2112, FMOD_TIMEUNIT_PCM, (unsigned int)(m_Length * m_Frequency + 2112.0f), "
        "FMOD_TIMEUNIT_PCM)");
}

// ---- AudioClip

AudioClip::AudioClip(const MemoryLabel label) : SampleClip(label), m_LegacyData(nullptr), m_PreCreatedSound(nullptr)
{
}

AudioClip::~AudioClip()
{
    if (m_LegacyData != nullptr)
    {
        AutoLock guard(QueuedDataLock());
        DeleteWithLabel(m_LegacyData, MemoryLabel::NewDelete);
        m_LegacyData = nullptr;
    }
    m_Sound.Release();
}

void AudioClip::RegisterClassInfo()
{
    if (Object::FindClassInfo(SampleClip::kClassID) == nullptr)
        SampleClip::RegisterClassInfo();
    Object::RegisterClass(kClassID, SampleClip::kClassID, "AudioClip", sizeof(AudioClip), &ProduceObject<AudioClip>,
                          false);
}

template <class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    int32_t loadType = m_LoadType;
    transfer.Transfer(loadType, "m_LoadType");
    m_LoadType = loadType;
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    int32_t compressionFormat = m_CompressionFormat;
    transfer.Transfer(compressionFormat, "m_CompressionFormat");
    m_CompressionFormat = compressionFormat;
    transfer.Align();
}

IMPLEMENT_OBJECT_TRANSFERS(AudioClip, "AudioClip", 1)

void AudioClip::PostLoadSetupThreaded()
{
    if (IsAudioDisabled() || !m_PreloadAudioData || m_LoadType == kStreaming || m_Resource.m_Source.empty())
        return;
    const unsigned int length =
        m_Resource.m_Size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(m_Resource.m_Size);
    const unsigned int offset =
        m_Resource.m_Offset > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(m_Resource.m_Offset);
    if (CreateSoundInstance(&m_PreCreatedSound, m_Resource.m_Source.c_str(), GetMode(), this, length, offset,
                            nullptr) != AudioKit::kOK)
        m_PreCreatedSound = nullptr;
}

void AudioClip::PostLoadSetup(const int mode)
{
    NamedObject::PostLoadSetup(mode);
    if ((static_cast<uint32_t>(mode) & kLoadFromFileMode) != 0)
    {
        if (m_PreCreatedSound == nullptr)
            return;
        SoundHandle::Instance* const instance = m_PreCreatedSound;
        m_PreCreatedSound = nullptr;
        if (SoundManager* const manager = GetSoundManager())
            m_Sound = manager->IntegrateFMODSound(instance, m_Resource, GetSoundHandleFlags(), m_SubsoundIndex,
                                                  SoundHandle::kLoadStateLoadingContainer);
    }
    else if (m_PreloadAudioData && m_LoadType != kStreaming)
    {
        Reload();
    }
}

void AudioClip::Cleanup()
{
    if (IsAudioDisabled())
        return;
    m_Sound.Release();
    if (!m_Resource.m_Source.empty())
    {
        if (SoundManager* const manager = GetAudioManagerPtr() != nullptr ? GetSoundManager() : nullptr)
            manager->UnloadClip(this);
    }
}

bool AudioClip::Reload()
{
    if (IsAudioDisabled())
        return false;
    Cleanup();
    m_Sound = CreateSound();
    return !m_Sound.IsNull();
}

SoundHandle AudioClip::CreateSound()
{
    if (IsAudioDisabled())
        return SoundHandle();
    if (m_LegacyData == nullptr)
    {
        LoadSound();
        return m_Sound;
    }
    LegacyData& legacy = *m_LegacyData;
    SoundManager* const manager = GetSoundManager();
    AudioManager* const audio = GetAudioManagerPtr();
    if (legacy.sourceBound)
    {
        if (legacy.stream != nullptr)
        {
            if (!legacy.realTimeStream && !legacy.stream->IsDone())
                return SoundHandle();
            if (audio == nullptr || manager == nullptr)
                return SoundHandle();
            SoundHandle::Instance* const instance =
                audio->CreateSoundFromDownload(legacy.stream, legacy.soundType, legacy.sampleFormat, m_Frequency,
                                               m_Channels, legacy.realTimeStream, legacy.compressedStream, this);
            return manager->GetHandleFromFMODSound(instance, 0, this);
        }
        if (legacy.movie != nullptr)
        {
            if (audio == nullptr || manager == nullptr)
                return SoundHandle();
            return manager->GetHandleFromFMODSound(audio->CreateMovieSound(this), 0, this);
        }
        return m_Sound;
    }
    if (legacy.scriptSampleCount != 0)
    {
        if (manager == nullptr)
            return SoundHandle();
        AudioKit::CreateSoundExInfo exinfo{};
        exinfo.size = sizeof(exinfo);
        exinfo.suggestedSoundType = legacy.soundType;
        exinfo.format = legacy.sampleFormat;
        exinfo.defaultFrequency = m_Frequency;
        exinfo.numChannels = m_Channels;
        exinfo.length = static_cast<unsigned int>(m_Channels) * static_cast<unsigned int>(legacy.scriptLength) * 4u;
        exinfo.pcmReadCallback = &AudioClip::ScriptPCMReadCallback;
        exinfo.pcmSetPositionCallback = &AudioClip::ScriptPCMSetPositionCallback;
        const uint32_t mode = legacy.scriptStream ? 0x4D2u : 0x552u;
        ReportAudioKitResult(manager->CreateSoundInternal(GetName(), mode, &exinfo, m_Sound, 0, this), kAudioClipUnit,
                             __LINE__,
                             "GetSoundManager()->CreateSoundInternal (GetName(), mode, &exinfo, m_Sound, 0, this)");
        return m_Sound;
    }
    LoadSound();
    return m_Sound;
}

void AudioClip::CreateLegacyData()
{
    if (m_LegacyData == nullptr)
        m_LegacyData = NewWithLabel<LegacyData>(MemoryLabel::NewDelete);
}

int AudioClip::GetSoundTypeFromExtension(const char* extension)
{
    static const struct
    {
        const char* extension;
        int type;
    } kTypes[] = {{"ogg", AudioKit::kSoundTypeOggVorbis}, {"mp2", AudioKit::kSoundTypeMPEG},
                  {"mp3", AudioKit::kSoundTypeMPEG},      {"wav", AudioKit::kSoundTypeWAV},
                  {"it", AudioKit::kSoundTypeIT},         {"xm", AudioKit::kSoundTypeXM},
                  {"s3m", AudioKit::kSoundTypeS3M},       {"mod", AudioKit::kSoundTypeMOD}};
    if (extension == nullptr)
        return 0;
    for (const auto& entry : kTypes)
    {
        if (std::strcmp(extension, entry.extension) == 0)
            return entry.type;
    }
    return 0;
}

bool AudioClip::IsStreamingFormatSupported(const char* extension)
{
    const int type = GetSoundTypeFromExtension(extension);
    return type != 0 && type != AudioKit::kSoundTypeOggVorbis;
}

bool AudioClip::InitStream(WWW* stream, void* movie, const bool realTime, const bool compressed, int soundType)
{
    CreateLegacyData();
    if (stream != nullptr)
    {
        // The extension: after the last "." of the last path part, lower-cased.
        const char* const url = stream->GetUrl() != nullptr ? stream->GetUrl() : "";
        const char* const slash = std::strrchr(url, '/');
        const char* const name = slash != nullptr ? slash + 1 : url;
        const char* const dot = std::strrchr(name, '.');
        TempString extension;
        if (dot != nullptr)
        {
            for (const char* c = dot + 1; *c != '\0'; ++c)
                extension.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
        }
        if (soundType == 0)
            soundType = GetSoundTypeFromExtension(extension.c_str());
        m_LegacyData->soundType = soundType;
        if (soundType == 0)
        {
            ErrorStringObject(
                FormatString("Unable to determine the audio type from the URL (%s) . Please specify the type.", url),
                GetInstanceID());
            return false;
        }
        if (realTime && IsTrackerSoundType(soundType))
        {
            ErrorString("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded "
                        "before they can play.");
            return false;
        }
        if (soundType == AudioKit::kSoundTypeOggVorbis)
        {
            ErrorString(FormatString("Streaming of '%s' on this platform is not supported", extension.c_str()));
            return false;
        }
        m_LegacyData->stream = stream;
        stream->SetOwnerData(this);
        stream->Retain();
        m_LegacyData->sourceBound = true;
        m_LegacyData->realTimeStream = realTime;
        m_LegacyData->compressedStream = compressed;
        {
            AutoLock guard(QueuedDataLock());
            m_LegacyData->queuedData.reserve(65536);
        }
        Reload();
    }
    m_LegacyData->movie = movie;
    if (movie != nullptr)
    {
        m_LegacyData->sourceBound = true;
        Reload();
    }
    return true;
}

void AudioClip::PrepareForDelete()
{
    Cleanup();
    if (m_LegacyData != nullptr && m_LegacyData->stream != nullptr)
    {
        m_LegacyData->stream->SetOwnerData(nullptr);
        m_LegacyData->stream->Release();
        m_LegacyData->stream = nullptr;
    }
    if (m_PreCreatedSound != nullptr)
    {
        // Made on the loading thread but never integrated.
        DestroySoundInstance(m_PreCreatedSound);
        m_PreCreatedSound = nullptr;
    }
    SampleClip::PrepareForDelete();
}

bool AudioClip::GetQueuedAudioData(void** destination, const unsigned int byteCount)
{
    if (IsAudioDisabled())
        return false;
    if (m_LegacyData == nullptr)
    {
        ErrorStringObject(FormatString("Trying to call %s on non-legacy AudioClip!",
                                       "bool AudioClip::GetQueuedAudioData(void **, unsigned int)"),
                          GetInstanceID());
        return false;
    }
    AutoLock guard(QueuedDataLock());
    dynamic_array<uint8_t>& queued = m_LegacyData->queuedData;
    if (queued.size() < byteCount)
        return false;
    std::memcpy(*destination, queued.data(), byteCount);
    std::memmove(queued.data(), queued.data() + byteCount, queued.size() - byteCount);
    queued.resize_uninitialized(queued.size() - byteCount);
    return true;
}

void AudioClip::QueueAudioData(const void* bytes, const unsigned int byteCount)
{
    CreateLegacyData();
    AutoLock guard(QueuedDataLock());
    dynamic_array<uint8_t>& queued = m_LegacyData->queuedData;
    const size_t used = queued.size();
    queued.resize_uninitialized(used + byteCount);
    std::memcpy(queued.data() + used, bytes, byteCount);
}

void* AudioClip::GetMovie() const
{
    if (IsAudioDisabled() || m_LegacyData == nullptr)
        return nullptr;
    return m_LegacyData->movie;
}

int AudioClip::moviepcmread(AudioKit::Sound* sound, void* data, const unsigned int dataBytes)
{
    AudioClip* const clip = ClipOfKitSound(sound);
    if (clip == nullptr)
        return AudioKit::kErrFileNotFound;
    if (clip->m_LegacyData == nullptr)
    {
        ErrorStringObject(
            FormatString("Trying to call %s on non-legacy AudioClip!",
                         "static FMOD_RESULT AudioClip::moviepcmread(FMOD_SOUND *, void *, unsigned int)"),
            clip->GetInstanceID());
    }
    return clip->GetQueuedAudioData(&data, dataBytes) ? AudioKit::kOK : AudioKit::kErrNotReady;
}

int AudioClip::ScriptPCMReadCallback(AudioKit::Sound* sound, void* data, const unsigned int dataBytes)
{
    AudioClip* const clip = ClipOfKitSound(sound);
    if (clip == nullptr)
        return AudioKit::kErrFileEOF;
    if (clip->m_LegacyData == nullptr)
    {
        ErrorStringObject(FormatString("Trying to call %s on non-legacy AudioClip!",
                                       "static FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD_SOUND *, void *, "
                                       "unsigned int)"),
                          clip->GetInstanceID());
        return AudioKit::kErrFileEOF;
    }
    const LegacyData& legacy = *clip->m_LegacyData;
    ScriptThreadScope attach(legacy.scriptDomain);
    AudioManager* const audio = GetAudioManagerPtr();
    if (audio == nullptr)
        return AudioKit::kOK;
    ScriptAudioBuffers& buffers = audio->GetScriptBuffers();
    AutoLock guard(buffers.GetReaderMutex());
    // Whole floats only: a byte count that is not a multiple of 4 leaves its
    // last bytes zero rather than reading past the array.
    const int32_t floats = static_cast<int32_t>(dataBytes / sizeof(float));
    ScriptingArray array = buffers.GetReaderArray(floats);
    if (array == nullptr)
    {
        // No managed array to lend (no scripting runtime): silence.
        std::memset(data, 0, dataBytes);
        return AudioKit::kOK;
    }
    ScriptingInvocation invocation{legacy.readerMethod};
    invocation.target = legacy.readerTarget;
    invocation.logException = false;
    invocation.AddArray(array);
    ScriptingException exception = nullptr;
    invocation.Invoke(&exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, clip->GetInstanceID(), "");
        return AudioKit::kOK;
    }
    const int32_t available = ScriptingArrayLength(array) < floats ? ScriptingArrayLength(array) : floats;
    std::memset(data, 0, dataBytes);
    if (available > 0)
        std::memcpy(data, ScriptingArrayElementPtr(array, 0, sizeof(float)), sizeof(float) * available);
    return AudioKit::kOK;
}

int AudioClip::ScriptPCMSetPositionCallback(AudioKit::Sound* sound, int, const unsigned int position, unsigned int)
{
    AudioClip* const clip = ClipOfKitSound(sound);
    if (clip == nullptr)
        return AudioKit::kErrFileCouldNotSeek;
    if (clip->m_LegacyData == nullptr)
    {
        ErrorStringObject(FormatString("Trying to call %s on non-legacy AudioClip!",
                                       "static FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND *, int, "
                                       "unsigned int, FMOD_TIMEUNIT)"),
                          clip->GetInstanceID());
        return AudioKit::kErrFileCouldNotSeek;
    }
    const LegacyData& legacy = *clip->m_LegacyData;
    ScriptThreadScope attach(legacy.scriptDomain);
    ScriptingInvocation invocation{legacy.positionMethod};
    invocation.target = legacy.positionTarget;
    invocation.logException = false;
    invocation.AddInt(static_cast<int32_t>(position));
    ScriptingException exception = nullptr;
    invocation.Invoke(&exception);
    if (exception != nullptr)
        LogScriptingException(exception, clip->GetInstanceID(), "");
    return AudioKit::kOK;
}

AudioClip* CreateAudioClipFromStream(WWW* download, const bool stream, const bool compressed, const int audioType)
{
    AudioClip* const clip = NewWithLabel<AudioClip>(MemoryLabel::BaseObject, MemoryLabel::BaseObject);
    if (clip == nullptr)
        return nullptr;
    Object::AssignNewInstanceID(clip);
    clip->CreateLegacyData();
    clip->Reset();
    if (clip->InitStream(download, nullptr, stream, compressed, audioType))
        return clip;
    DestroyObjectNow(clip);
    return nullptr;
}

void CleanupAllAudioClips()
{
    ForEachAudioClip([](AudioClip& clip) { clip.Cleanup(); });
}

void RestoreAllAudioClips()
{
    ForEachAudioClip(
        [](AudioClip& clip)
        {
            if (clip.PreloadsAudioData() || clip.IsLoadedOnRequest() || clip.GetLegacyData() != nullptr)
                clip.Reload();
        });
}
