// The kit-facing half of the audio manager: start-up with its fallbacks, the
// channel-group tree and master effect, the reverb reroute, the kit's memory
// and file hooks, device changes, reset, shutdown and the configuration-changed
// notification. Main thread, except the hooks and the master effect.

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Audio/AudioSoundManagerHooks.h"
#include "Runtime/Audio/ScriptAudioBuffers.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
// Stands where a source path would in the messages of CheckKitCall, which prints it as path(line).
constexpr char kAudioSourceUnit[] = "Runtime/Audio/AudioManager";
constexpr size_t kKitAlignment = 16;

// Zero-initialised, so a hook is null until something fills it in through
// GetAudioSoundManagerHooks. The code below therefore tests a hook before it calls it, and a
// missing hook skips that step.
AudioSoundManagerHooks gSoundManagerHooks{};

// Logs a failed kit call as the call was written; true on success.
bool CheckKitCall(const int result, const char* callText, const int line)
{
    if (result == AudioKit::kOK)
        return true;
    ErrorString(FormatString("%s(%d) : Error executing %s (%s)", kAudioSourceUnit, line, callText,
                             AudioKit::GetErrorText(result)));
    return false;
}

// Stringizing the argument puts the call itself into the log, and __LINE__ is taken where the
// macro is used. The value is true on success, so it can also serve as a condition.
#define AUDIO_KIT_CALL(call) CheckKitCall((call), #call, __LINE__)

// Only the low 16 bits choose the label, so 0x10004 is treated as 4 and gives FMODSample. The
// match is on the exact value: 3, with the bits of both 1 and 2 set, falls to the default. The
// three memory hooks all go through here, so a block is freed under the label it was allocated
// with as long as its type is the same.
MemoryLabel LabelForKitMemory(const uint32_t type)
{
    switch (type & 0xFFFFu)
    {
    case 1:
    case 2:
        return MemoryLabel::FMODStream;
    case 4:
        return MemoryLabel::FMODSample;
    case 8:
        return MemoryLabel::FMODExtraDSP;
    default:
        return MemoryLabel::FMOD;
    }
}

void* AudioManagerAlloc(const unsigned int size, const uint32_t type)
{
    return MallocWithLabel(size, kKitAlignment, LabelForKitMemory(type), 0, __FILE__, __LINE__);
}

void* AudioManagerRealloc(void* pointer, const unsigned int size, const uint32_t type)
{
    return ReallocWithLabel(pointer, size, kKitAlignment, LabelForKitMemory(type), 0, __FILE__, __LINE__);
}

void AudioManagerFree(void* pointer, const uint32_t type)
{
    FreeWithLabel(pointer, LabelForKitMemory(type));
}

int AudioManagerFileOpen(const char* name, int, unsigned int* fileSize, void** handle, void**)
{
    // The accessor becomes the kit's file handle on success and belongs to it until
    // AudioManagerFileClose deletes it. If the open fails it is deleted here and the handle is
    // left unwritten.
    FileAccessor* const accessor = NewWithLabel<FileAccessor>(MemoryLabel::Audio);
    if (accessor == nullptr)
        return AudioKit::kErrMemory;
    const EngineString path = ToAbsolutePath(name != nullptr ? name : "");
    if (!accessor->Open(path.c_str(), kFileOpenRead))
    {
        DeleteWithLabel(accessor, MemoryLabel::Audio);
        return AudioKit::kErrFileNotFound;
    }
    // The kit takes a 32-bit size, so a larger file is reported as 0xFFFFFFFF rather than with its
    // high bits cut off. A file of 0x100000010 bytes would otherwise look 16 bytes long.
    const uint64_t size = accessor->Size();
    *fileSize = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(size);
    *handle = accessor;
    return AudioKit::kOK;
}

int AudioManagerFileClose(void* handle, void*)
{
    if (handle == nullptr)
        return AudioKit::kErrFileBad;
    FileAccessor* const accessor = static_cast<FileAccessor*>(handle);
    // The result is kept because the accessor is deleted whether or not the close succeeded. The
    // handle must not be used again even when an error is returned.
    const bool closed = accessor->Close();
    DeleteWithLabel(accessor, MemoryLabel::Audio);
    return closed ? AudioKit::kOK : AudioKit::kErrFileBad;
}

int AudioManagerFileRead(void* handle, void* buffer, const unsigned int size, unsigned int* bytesRead, void*)
{
    if (handle == nullptr)
        return AudioKit::kErrInitialized;
    uint64_t count = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(size, buffer, &count))
        return AudioKit::kErrFileBad;
    *bytesRead = static_cast<unsigned int>(count);
    // A short read still reports its count. With 1000 bytes left and 4096 asked for, the kit gets
    // 1000 bytes together with the end-of-file code.
    return count < size ? AudioKit::kErrFileEOF : AudioKit::kOK;
}

int AudioManagerFileSeek(void* handle, const unsigned int position, void*)
{
    if (handle == nullptr)
        return AudioKit::kErrInitialized;
    // Positions are absolute from the start of the file, never relative to the last read.
    return static_cast<FileAccessor*>(handle)->Seek(position, kFileSeekBegin) ? AudioKit::kOK : AudioKit::kErrFileBad;
}

// The master effect: counts the blocks on the host's DSP clock and passes
// the signal on unchanged.
int MasterDSPProcess(AudioEffectState* state, float* inBuffer, float* outBuffer, const unsigned int length,
                     const int inChannels, int)
{
    // The clock counts sample frames, not samples: a stereo block of 1024 frames adds 1024 here
    // while the copy below moves 2048 floats. The add is atomic because InitFMOD stores to the
    // same counter from the main thread; relaxed order is enough since the counter publishes no
    // other data.
    std::atomic_ref<uint64_t>(state->hostState->dspClock).fetch_add(length, std::memory_order_relaxed);
    std::memcpy(outBuffer, inBuffer, sizeof(float) * length * static_cast<size_t>(inChannels));
    return 0;
}

float DefaultSourceRolloff(AudioKit::Channel*, float)
{
    // Full gain at every distance, so without a source hook distance does not attenuate anything.
    return 1.0f;
}

float AudioSourceRolloffCallback(AudioKit::Channel* channel, const float distance)
{
    // The hook is read on each call, so one installed or replaced after start-up takes effect
    // without registering the callback again. The local copy makes the test and the call use the
    // same pointer.
    const AudioKit::RolloffCallback rolloff = gSoundManagerHooks.sourceRolloff;
    return rolloff != nullptr ? rolloff(channel, distance) : DefaultSourceRolloff(channel, distance);
}

bool SameDeviceID(const uint8_t* a, const uint8_t* b)
{
    // Compared as four 32-bit words.
    uint32_t wordsA[4];
    uint32_t wordsB[4];
    // Copying into the words avoids reading the byte arrays through a uint32_t pointer, which
    // would need them aligned. Only equality is tested, so byte order does not matter.
    std::memcpy(wordsA, a, 16);
    std::memcpy(wordsB, b, 16);
    return wordsA[0] == wordsB[0] && wordsA[1] == wordsB[1] && wordsA[2] == wordsB[2] && wordsA[3] == wordsB[3];
}

void InvokeConfigurationChangedScript(const bool deviceWasChanged)
{
    if (gSoundManagerHooks.invokeConfigurationChangedScript != nullptr)
        gSoundManagerHooks.invokeConfigurationChangedScript(deviceWasChanged);
}
} // namespace

// Lives outside the unnamed namespace because the friend declaration in AudioManager names a
// global function, and it needs that access to the private device identifier and change flags.
int AudioManagerSystemCallbackImpl(AudioKit::System* system, const int type, void*, void* data2)
{
    if (type == AudioKit::kSystemCallbackDeviceListChanged)
    {
        int drivers = 0;
        const int result = system->getNumDrivers(&drivers);
        if (result != AudioKit::kOK)
            return result;
        // With no driver left there is nothing to select, so the current output is kept and no
        // change is announced.
        if (drivers == 0)
            return AudioKit::kOK;
        // Looks for the device last chosen in the new driver list, where its index may have moved.
        // SetOutputDevice also returns true when that device is already the current one, and in
        // that case sets no flags, so both are set here. The notification itself goes out later,
        // from InvokeConfigurationChanged.
        AudioManager* const manager = GetAudioManagerPtr();
        if (manager != nullptr && manager->SetOutputDevice(manager->m_OutputDeviceID))
        {
            manager->m_ConfigurationChanged = true;
            manager->m_DeviceWasChanged = true;
        }
        else
        {
            // The text in the parentheses is the kit's text for success: the
            // failure itself carries no code here.
            WarningString(FormatString("Default audio device was changed, but the audio system failed to initialize "
                                       "it (%s). Attempting to reset sound system.",
                                       AudioKit::GetErrorText(AudioKit::kOK)));
            // The reset is only requested. Running ResetAudio here would close the very system
            // that is making this callback.
            if (manager != nullptr)
                manager->RequestReset();
        }
        return AudioKit::kOK;
    }
    if (type == AudioKit::kSystemCallbackThreadCreated)
        return data2 != nullptr ? AudioKit::kErrInvalidParam : AudioKit::kOK;
    return AudioKit::kOK;
}

namespace
{
int AudioManagerSystemCallback(AudioKit::System* system, const int type, void* data1, void* data2)
{
    return AudioManagerSystemCallbackImpl(system, type, data1, data2);
}
} // namespace

AudioSoundManagerHooks& GetAudioSoundManagerHooks()
{
    // A mutable reference to the one shared table: callers install hooks by writing its fields.
    return gSoundManagerHooks;
}

bool AudioManager::CheckFMODResult(const int result, const char* prefix) const
{
    if (result == AudioKit::kOK)
        return true;
    ErrorString(FormatString("%s%s", prefix, AudioKit::GetErrorText(result)));
    return false;
}

// Brings the kit up in a fixed order: system object, output, callbacks, host clock, master effect,
// group tree, reverb reroute, sound manager. ResetAudio calls it again after ShutdownFMOD, when
// the system object still exists but is closed.
bool AudioManager::InitFMOD()
{
    if (m_DisableAudio)
        return false;
    const EngineString debugLevel = GetCommandLineValue("fmoddebuglevel");
    AudioKit::DebugSetLevel(debugLevel.empty() ? 0 : std::atoi(debugLevel.c_str()));
    // Skipped on a reset, since ShutdownFMOD closes the system without releasing it and the file
    // hooks stay set. The memory hooks must be given before System_Create, so that the kit's first
    // allocation already goes through them.
    if (m_FMODSystem == nullptr)
    {
        AudioKit::MemoryInitialize(&AudioManagerAlloc, &AudioManagerRealloc, &AudioManagerFree, AudioKit::kMemoryAll);
        // A local receives the pointer, so the member stays null if creation fails and later null
        // tests remain valid.
        AudioKit::System* created = nullptr;
        if (!CheckFMODResult(AudioKit::System_Create(&created), "FMOD failed to initialize ... "))
            return false;
        m_FMODSystem = created;
        m_FMODSystem->setFileSystem(&AudioManagerFileOpen, &AudioManagerFileClose, &AudioManagerFileRead,
                                    &AudioManagerFileSeek, -1);
    }
    unsigned int version = 0;
    AUDIO_KIT_CALL(m_FMODSystem->getVersion(&version));

    // No output could be opened, not even the null one. The system is released and audio is
    // disabled, so later calls return false at the first test and the other methods see a null
    // system.
    if (!InitOutput())
    {
        ShutdownFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
        m_DisableAudio = true;
        return false;
    }

    if (!CheckFMODResult(m_FMODSystem->setStreamBufferSize(64000, 8), "FMOD failed to initialize ... ") ||
        !CheckFMODResult(m_FMODSystem->setCallback(&AudioManagerSystemCallback),
                         "FMOD failed to setup system callbacks ... ") ||
        !CheckFMODResult(m_FMODSystem->set3DRolloffCallback(&AudioSourceRolloffCallback),
                         "FMOD failed to setup channel callbacks ... ") ||
        !CheckFMODResult(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster),
                         "FMOD failed to setup channel groups ... "))
        return false;

    // Seeds the host state that plug-in effects read, before the master effect is attached, so
    // that MasterDSPProcess counts on from the kit's own clock.
    AudioEffectHostState& host = GetAudioEffectHostState();
    int rate = 0;
    unsigned int bufferLength = 0;
    unsigned int clockHigh = 0;
    unsigned int clockLow = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    m_FMODSystem->getDSPBufferSize(&bufferLength, nullptr);
    m_FMODSystem->getDSPClock(&clockHigh, &clockLow);
    // The output may already be mixing.
    std::atomic_ref<uint32_t>(host.sampleRate).store(static_cast<uint32_t>(rate), std::memory_order_relaxed);
    // The clock arrives as two 32-bit halves; high 1 and low 5 join to 4294967301. The cast comes
    // before the shift, because shifting a 32-bit value by 32 is undefined.
    std::atomic_ref<uint32_t>(host.dspBufferLength).store(bufferLength, std::memory_order_relaxed);
    std::atomic_ref<uint64_t>(host.dspClock)
        .store((static_cast<uint64_t>(clockHigh) << 32) | clockLow, std::memory_order_relaxed);

    {
        AudioEffectDefinition definition{};
        definition.structSize = sizeof(AudioEffectDefinition);
        definition.parameterStructSize = sizeof(AudioEffectParameterDefinition);
        // Copies at most one byte less than the array holds; the value-initialised definition
        // supplies the terminating zero.
        std::strncpy(definition.name, "MasterDSP", sizeof(definition.name) - 1);
        definition.process = &MasterDSPProcess;
        const AudioPluginEffect masterEffect(definition);
        m_MasterDSP = masterEffect.CreateDSP(m_FMODSystem, nullptr, nullptr, 0, nullptr);
        // A missing master effect does not stop start-up.
        if (m_MasterDSP != nullptr)
            AUDIO_KIT_CALL(m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL));
    }

    const char* const kGroupFailure = "FMOD failed to setup channel groups ... ";
    // Builds two chains under the kit's master group: FX_IgnoreVol with FX_UseVol inside it, and
    // NoFX_IgnoreVol with NoFX_UseVol inside it. A group's volume scales what lies beneath it but
    // not its parent, so the UseVol groups can be turned down while sounds routed straight to the
    // IgnoreVol groups keep their level.
    if (!CheckFMODResult(m_FMODSystem->createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVol),
                         kGroupFailure) ||
        !CheckFMODResult(m_FMODSystem->createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVol), kGroupFailure) ||
        !CheckFMODResult(m_FMODSystem->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVol),
                         kGroupFailure) ||
        !CheckFMODResult(m_FMODSystem->createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVol), kGroupFailure) ||
        !CheckFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVol), kGroupFailure) ||
        !CheckFMODResult(m_ChannelGroup_FX_IgnoreVol->addGroup(m_ChannelGroup_FX_UseVol), kGroupFailure) ||
        !CheckFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVol), kGroupFailure) ||
        !CheckFMODResult(m_ChannelGroup_NoFX_IgnoreVol->addGroup(m_ChannelGroup_NoFX_UseVol), kGroupFailure))
        return false;

    // Must follow the group and effect set-up, because the reroute finds its target by position in
    // the finished DSP graph.
    RerouteReverb();

    m_ActiveConfiguration = AudioConfiguration{m_DefaultSpeakerMode, m_SampleRate,     m_DSPBufferSize,
                                               m_VirtualVoiceCount,  m_RealVoiceCount, m_VirtualizeEffects};
    if (gSoundManagerHooks.createSoundManager != nullptr)
        m_SoundManager = gSoundManagerHooks.createSoundManager();
    return true;
}

// Carries the settings into the kit and then opens the output. Speaker mode, buffer size, software
// format and channel count have to be set before init, which is why init comes last.
bool AudioManager::InitOutput()
{
    CheckConsistency();
    int numDrivers = 0;
    if (!CheckFMODResult(m_FMODSystem->getNumDrivers(&numDrivers), "FMOD failed to get number of drivers ... "))
        return false;
    // A machine without audio hardware gets the no-sound output, so the rest of start-up runs as
    // usual.
    if (numDrivers == 0 && !CheckFMODResult(m_FMODSystem->setOutput(AudioKit::kOutputNoSound),
                                            "FMOD failed to initialize nosound device ... "))
        return false;
    int driver = 0;
    m_FMODSystem->getDriver(&driver);
    if (!CheckFMODResult(m_FMODSystem->getDriverCaps(driver, &m_DriverCaps, nullptr, nullptr, &m_DriverSpeakerMode),
                         "FMOD failed to get driver capabilities ... "))
        return false;

    // The requested speaker mode is lowered to the driver's when it is the larger number: 6 on a
    // driver reporting 2 becomes 2, while 2 on a driver reporting 6 stays 2.
    m_ActiveConfiguration = AudioConfiguration{m_DefaultSpeakerMode, m_SampleRate,     m_DSPBufferSize,
                                               m_VirtualVoiceCount,  m_RealVoiceCount, m_VirtualizeEffects};
    // Matrix-encoded stereo (7) is never lowered to what the driver reports.
    if (m_DriverSpeakerMode < m_ActiveConfiguration.speakerMode && m_ActiveConfiguration.speakerMode != 7)
        m_ActiveConfiguration.speakerMode = m_DriverSpeakerMode;

    // The output session record the kit receives as it is.
    uint8_t extraDriverData[8] = {};
    {
        const PlayerSettings* const player = GetPlayerSettingsPtr();
        const AudioSessionSettings session =
            player != nullptr ? player->GetAudioSessionSettings() : AudioSessionSettings{1, true};
        const int32_t category = session.category;
        // Bytes 0 to 3 hold the category in native byte order and byte 5 the mixing flag; the rest
        // stay zero. Without player settings the category is 1 and mixing is on.
        std::memcpy(extraDriverData, &category, sizeof(category));
        extraDriverData[5] = session.mixWithOtherAudio ? 1 : 0;
    }

    if (m_FMODSystem->setSpeakerMode(m_ActiveConfiguration.speakerMode) != AudioKit::kOK)
    {
        WarningString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to "
                      "stereo.");
        if (!CheckFMODResult(m_FMODSystem->setSpeakerMode(2), "FMOD failed to set speaker mode ... "))
            return false;
    }

    // Read once, before the first setDSPBufferSize, and then kept across resets, because
    // afterwards the kit would report the size set here. If the kit starts at 1024 and the project
    // moves from 256 to 0, the buffer goes back to 1024 and not to 256.
    if (m_DefaultDSPBufferLength == 0)
        m_FMODSystem->getDSPBufferSize(&m_DefaultDSPBufferLength, nullptr);
    // The setter takes length and count together, so the kit's current count is read in order to
    // pass it back unchanged.
    int numBuffers = 0;
    if (!CheckFMODResult(m_FMODSystem->getDSPBufferSize(nullptr, &numBuffers),
                         "FMOD failed to get number of DSP buffers"))
        return false;
    const unsigned int bufferLength =
        m_DSPBufferSize != 0 ? static_cast<unsigned int>(m_DSPBufferSize) : m_DefaultDSPBufferLength;
    if (!CheckFMODResult(m_FMODSystem->setDSPBufferSize(bufferLength, numBuffers),
                         "FMOD failed to set DSP Buffer size ... "))
        return false;

    int kitRate = 0;
    int format = 0;
    int resampler = 0;
    if (!CheckFMODResult(m_FMODSystem->getSoftwareFormat(&kitRate, &format, nullptr, nullptr, &resampler, nullptr),
                         "FMOD failed to get driver capabilities ... "))
        return false;
    // A sample rate of 0 in the settings means the rate the kit already reports.
    const int rate = m_ActiveConfiguration.sampleRate != 0 ? m_ActiveConfiguration.sampleRate : kitRate;
    int result = m_FMODSystem->setSoftwareFormat(rate, format, 0, 8, resampler);
    // Only a rejected parameter is retried, this time with the kit's own rate. Any other error
    // goes straight to the check below.
    if (result == AudioKit::kErrInvalidParam)
        result = m_FMODSystem->setSoftwareFormat(kitRate, format, 0, 8, resampler);
    if (!CheckFMODResult(result, "FMOD failed to get driver capabilities ... "))
        return false;

    if (!CheckFMODResult(m_FMODSystem->setSoftwareChannels(m_RealVoiceCount),
                         "FMOD failed to set software channel count ... "))
        return false;

    // If the real device cannot be opened, the same init is tried once more on the no-sound
    // output, so a busy or broken device leaves the game silent but with a working audio system.
    if (m_FMODSystem->init(m_VirtualVoiceCount, 0, extraDriverData) != AudioKit::kOK)
    {
        ErrorString("FMOD failed to initialize the output device, attempting to initialize the null output.");
        m_FMODSystem->setOutput(AudioKit::kOutputNoSound);
        if (!CheckFMODResult(m_FMODSystem->init(m_VirtualVoiceCount, 0, extraDriverData),
                             "FMOD failed to initialize ... "))
            return false;
    }
    return true;
}

// Moves each "SFX Reverb" unit that feeds the parent of the master group's head to a unit further
// down, the first input of the head's first input. The reverb's output then passes through the
// master chain instead of joining after it.
void AudioManager::RerouteReverb()
{
    if (m_FMODSystem == nullptr || m_ChannelGroup_FMODMaster == nullptr)
        return;
    m_FMODSystem->update();
    AudioKit::DSP* dspMaster = nullptr;
    AudioKit::DSP* dspMasterParent = nullptr;
    AudioKit::DSP* dspTarget = nullptr;
    AUDIO_KIT_CALL(m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster));
    if (dspMaster != nullptr)
    {
        AUDIO_KIT_CALL(dspMaster->getOutput(0, &dspMasterParent, NULL));
        AUDIO_KIT_CALL(dspMaster->getInput(0, &dspTarget, NULL));
        if (dspTarget != nullptr)
            AUDIO_KIT_CALL(dspTarget->getInput(0, &dspTarget, NULL));
    }
    // If any of the three units is missing, the graph is left as it was.
    if (dspMaster == nullptr || dspMasterParent == nullptr || dspTarget == nullptr)
        return;
    int numInputs = 0;
    AUDIO_KIT_CALL(dspMasterParent->getNumInputs(&numInputs));
    // The index advances only past units that stay. With inputs A, reverb, reverb, index 0 is
    // skipped, index 1 is moved and the count drops to 2; index 1 now names the second reverb,
    // which is moved too, and the loop ends at count 1.
    for (int n = 0; n < numInputs;)
    {
        AudioKit::DSP* dspToBeRerouted = nullptr;
        if (!AUDIO_KIT_CALL(dspMasterParent->getInput(n, &dspToBeRerouted, NULL)) || dspToBeRerouted == nullptr)
        {
            ++n;
            continue;
        }
        // Zeroed so that a failed getInfo leaves an empty name, which does not match and is
        // skipped.
        char namebuf[32] = {};
        AUDIO_KIT_CALL(dspToBeRerouted->getInfo(namebuf, NULL, NULL, NULL, NULL));
        if (std::strcmp(namebuf, "SFX Reverb") != 0)
        {
            ++n;
            continue;
        }
        // Cuts only the outputs (second argument); the unit keeps its own inputs and so still
        // receives the signal sent to it.
        AUDIO_KIT_CALL(dspToBeRerouted->disconnectAll(false, true));
        AUDIO_KIT_CALL(dspTarget->addInput(dspToBeRerouted, NULL));
        // The unit left the parent's inputs: the same index now names the next one.
        if (!AUDIO_KIT_CALL(dspMasterParent->getNumInputs(&numInputs)))
            break;
    }
}

// Releases whatever hangs on the kit, users before what they use, and then closes the system. The
// system object survives: the caller either releases it or starts it again with InitFMOD.
void AudioManager::ShutdownFMOD()
{
    if (m_FMODSystem == nullptr)
        return;
    // Comes first, while the script filters still have their kit units to read the state from.
    if (gSoundManagerHooks.saveScriptFilterStates != nullptr)
        gSoundManagerHooks.saveScriptFilterStates();
    for (ListNode<AudioSourceEntry>* node = m_Sources.first(); node != nullptr && node != m_Sources.end();)
    {
        // Taken before Cleanup, so the walk goes on correctly even if Cleanup unlinks the node.
        ListNode<AudioSourceEntry>* const next = node->GetNext();
        node->GetOwner()->Cleanup();
        node = next;
    }
    // Sources that hold groups without playing release them too; each
    // Cleanup leaves this list.
    while (ListNode<AudioSourceEntry>* const node = m_KitObjectsHolders.first())
    {
        // Unlinking before Cleanup makes the loop certain to end, whatever Cleanup does with the
        // list.
        node->RemoveFromList();
        node->GetOwner()->Cleanup();
    }
    // Listeners stay linked, because ResetAudio walks the same list to put their filters back.
    for (ListNode<AudioListenerEntry>* node = m_Listeners.first(); node != nullptr && node != m_Listeners.end();
         node = node->GetNext())
        node->GetOwner()->ReleaseFilters();
    // A mixer leaves the list as it releases its run time.
    while (ListNode<AudioMixerEntry>* const node = m_Mixers.first())
    {
        node->RemoveFromList();
        node->GetOwner()->ReleaseRuntime();
    }
    // Goes through the addresses of the members so that each one is nulled as it is released; a
    // second shutdown then finds nothing to release.
    for (AudioKit::ChannelGroup** group : {&m_ChannelGroup_FX_IgnoreVol, &m_ChannelGroup_NoFX_IgnoreVol,
                                           &m_ChannelGroup_FX_UseVol, &m_ChannelGroup_NoFX_UseVol})
    {
        if (*group != nullptr)
            (*group)->release();
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr)
        m_MasterDSP->release();
    m_MasterDSP = nullptr;
    // Only forgotten, not released: the master group belongs to the kit's system.
    m_ChannelGroup_FMODMaster = nullptr;
    // Clips let go of their sounds only after the sources that play them are cleaned up, and
    // before the sound manager and the system go away.
    if (gSoundManagerHooks.cleanupAllClips != nullptr)
        gSoundManagerHooks.cleanupAllClips();
    if (m_SoundManager != nullptr && gSoundManagerHooks.destroySoundManager != nullptr)
        gSoundManagerHooks.destroySoundManager(m_SoundManager);
    m_SoundManager = nullptr;
    m_FMODSystem->close();
}

void AudioManager::PrepareForDelete()
{
    // Emptied before the shutdown, so ShutdownFMOD calls no source, listener or mixer through
    // these lists. Sources that still hold kit objects are reached through m_KitObjectsHolders,
    // which is therefore cleared only afterwards.
    m_Sources.clear();
    m_ScheduledSources.clear();
    m_Listeners.clear();
    m_Mixers.clear();
    if (m_FMODSystem != nullptr)
    {
        ShutdownFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
    m_KitObjectsHolders.clear();
    // Follows the shutdown because the mixer thread may ask for these buffers while the kit runs.
    // The exchange leaves null behind, so they are deleted once.
    DeleteWithLabel(m_ScriptBuffers.exchange(nullptr), MemoryLabel::NewDelete);
    // The manager owns the effects in its list. They go after the system is released, when no unit
    // created from them can still be processing.
    for (AudioPluginEffect* const effect : m_EffectList)
        DeleteWithLabel(effect, MemoryLabel::Audio);
    m_EffectList.clear_dealloc();
    GlobalGameManager::PrepareForDelete();
}

// Restarts the kit with the current settings and rebuilds in dependency order: clips first, then
// the sources that play them, then listener filters and script filters. Does nothing without a
// system, which includes audio disabled by a failed start-up.
void AudioManager::ResetAudio()
{
    if (m_FMODSystem == nullptr)
        return;
    ShutdownFMOD();
    InitFMOD();
    if (gSoundManagerHooks.restoreAllClips != nullptr)
        gSoundManagerHooks.restoreAllClips();
    for (ListNode<AudioSourceEntry>* node = m_Sources.first(); node != nullptr && node != m_Sources.end();
         node = node->GetNext())
        node->GetOwner()->AudioPostLoadSetup();
    for (ListNode<AudioListenerEntry>* node = m_Listeners.first(); node != nullptr && node != m_Listeners.end();
         node = node->GetNext())
        node->GetOwner()->ApplyFilters();
    if (gSoundManagerHooks.restoreScriptFilters != nullptr)
        gSoundManagerHooks.restoreScriptFilters();
    // A reset always counts as a configuration change. m_DeviceWasChanged is left alone, so
    // scripts are told of a device change only if one was recorded.
    m_ConfigurationChanged = true;
    InvokeConfigurationChanged();
}

void AudioManager::InvokeConfigurationChanged()
{
    if (!m_ConfigurationChanged)
        return;
    // Both flags are cleared before the handlers run. A handler that changes the configuration
    // again sets them anew, and clearing them afterwards would lose that change.
    m_ConfigurationChanged = false;
    const bool deviceWasChanged = m_DeviceWasChanged;
    m_DeviceWasChanged = false;
    // Holds the depth before this call. A handler that resets audio nests the calls: depths 0 and
    // 1 notify, depth 2 logs the error instead, which ends the recursion. Each level takes its own
    // count back on the way out.
    const int32_t depth = m_ConfigurationChangedDepth++;
    if (depth < 2)
    {
        EngineCallbackRegistry::Get().audioConfigurationChanged.Invoke();
        InvokeConfigurationChangedScript(deviceWasChanged);
    }
    else
    {
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls "
                    "have been aborted after two recursions. Use the deviceWasChanged argument to only call "
                    "AudioSettings.SetConfiguration in response to device changes.");
    }
    --m_ConfigurationChangedDepth;
}

bool AudioManager::SetOutputDevice(const uint8_t* deviceID)
{
    if (m_FMODSystem == nullptr)
        return false;
    // Null selects driver 0 and zeroes the remembered identifier. The change flags are not touched
    // on this path.
    if (deviceID == nullptr)
    {
        std::memset(m_OutputDeviceID, 0, sizeof(m_OutputDeviceID));
        m_FMODSystem->setDriver(0);
        return true;
    }
    int numDrivers = 0;
    int current = 0;
    if (m_FMODSystem->getNumDrivers(&numDrivers) != AudioKit::kOK || m_FMODSystem->getDriver(&current) != AudioKit::kOK)
        return false;
    char name[64];
    uint8_t id[16];
    // The device is already in use, so there is no switch and no change to announce.
    if (m_FMODSystem->getDriverInfo(current, name, sizeof(name), id) == AudioKit::kOK && SameDeviceID(id, deviceID))
        return true;
    for (int driver = 0; driver < numDrivers; ++driver)
    {
        if (m_FMODSystem->getDriverInfo(driver, name, sizeof(name), id) != AudioKit::kOK || !SameDeviceID(id, deviceID))
            continue;
        const int result = m_FMODSystem->setDriver(driver);
        if (result == AudioKit::kOK)
        {
            m_ConfigurationChanged = true;
            m_DeviceWasChanged = true;
            // deviceID may be this manager's own identifier.
            std::memmove(m_OutputDeviceID, deviceID, sizeof(m_OutputDeviceID));
            return true;
        }
        // The switch failed while opening the output, so the previous driver is selected again.
        // The result is still false, and the search stops at the first driver whose identifier
        // matches.
        if (result == AudioKit::kErrOutputInit)
            m_FMODSystem->setDriver(current);
        return false;
    }
    return false;
}

// Only records the identifier, apart from m_OutputDeviceID; it does not switch the output. Null
// clears the record.
void AudioManager::StoreOutputDeviceID(const uint8_t* deviceID)
{
    if (deviceID != nullptr)
        std::memcpy(m_StoredOutputDeviceID, deviceID, sizeof(m_StoredOutputDeviceID));
    else
        std::memset(m_StoredOutputDeviceID, 0, sizeof(m_StoredOutputDeviceID));
}

int AudioManager::GetNumOutputDrivers() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    int numDrivers = 0;
    // Returns 0 on a failed query just as without a system, so callers cannot tell either case
    // from a machine with no drivers; only the failed query is logged.
    if (!CheckKitCall(m_FMODSystem->getNumDrivers(&numDrivers), "m_FMODSystem->getNumDrivers (&numDrivers)", __LINE__))
        return 0;
    return numDrivers;
}
