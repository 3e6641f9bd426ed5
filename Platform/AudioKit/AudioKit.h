#pragma once

#include <cstddef>
#include <cstdint>

// The audio kit: a software mixer with a system object, sounds, channels,
// channel groups and a graph of DSP units pulled from the root unit once per
// block. Every operation returns a result code, 0 meaning success; the text of
// a code comes from AudioKit::GetErrorText.
//
// Graph: root <- master group head <- [units added to the master group] <-
// master mix unit <- (child group heads, channel units, after rerouting the
// reverb). Each group has that shape: head (applies the group volume), the
// units of its chain, then its mix unit where channels and child groups join.
// The reverb unit "SFX Reverb" starts as an input of the root and takes the
// channels' reverb sends.
//
// Threads: the graph is guarded by the system's mixer lock, which the render
// holds for a whole block; DSP callbacks therefore run with it held and must
// not call back into graph-changing operations. Channel end callbacks are
// queued by the render and delivered by System::update on its caller's thread.
//
// The DSP clock counts output samples (frames) rendered since init.

namespace AudioKit
{
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;

using Result = int;

enum ResultCode : int
{
    kOK = 0,
    kErrAlreadyLocked = 1,
    kErrBadCommand = 2,
    kErrChannelAlloc = 4,
    kErrChannelStolen = 5,
    kErrDSPConnection = 11,
    kErrDSPFormat = 12,
    kErrDSPNotFound = 13,
    kErrDSPRunning = 14,
    kErrFileBad = 19,
    kErrFileCouldNotSeek = 20,
    kErrFileEOF = 22,
    kErrFileNotFound = 23,
    kErrFormat = 25,
    kErrInitialization = 32,
    kErrInitialized = 33,
    kErrInternal = 34,
    kErrInvalidFloat = 35,
    kErrInvalidHandle = 36,
    kErrInvalidParam = 37,
    kErrInvalidSpeaker = 39,
    kErrMemory = 43,
    kErrNeeds3D = 45,
    kErrNotReady = 54,
    kErrOutputAllocated = 55,
    kErrOutputCreateBuffer = 56,
    kErrOutputDriverCall = 57,
    kErrOutputFormat = 59,
    kErrOutputInit = 60,
    kErrUninitialized = 74,
    kErrUnsupported = 80,
    kErrVersion = 84,
    kErrLastCode = 95,
};

// The text for a result code: "No errors." for 0, "Unknown error." above 95
// and for negative codes.
const char* GetErrorText(Result result);

constexpr uint32_t kVersion = 0x00044400;

// Output types. Auto takes the process default (SetDefaultOutput).
enum OutputType : int
{
    kOutputAutoDetect = 0,
    kOutputUnknown = 1,
    // Renders on a thread at the real-time pace and discards the samples.
    kOutputNoSound = 2,
    // Renders on a thread at the real-time pace into a WAV file.
    kOutputWavWriter = 3,
    // Renders only when the owner pulls blocks (System::renderBlock).
    kOutputManual = 4,
    // Pulled blocks are also written to a WAV file.
    kOutputWavWriterManual = 5,
    // An SDL2 audio device pulls the blocks.
    kOutputSDL = 6,
};

// The output that kOutputAutoDetect selects in this process, and the WAV file
// name used by the WAV outputs (copied; null keeps the previous one).
void SetDefaultOutput(OutputType type, const char* wavPath);
OutputType GetDefaultOutput();

// The pace of the WAV writer (kOutputWavWriter) of systems started from now
// on: the machine's clock, or a frame clock its owner advances, so that runs
// on a virtual clock write the same samples at the same frames. On the frame
// clock the writer renders only the blocks that end at or before the clock's
// time, and AdvanceOutputFrameClock waits until it has. One system at a time
// follows the clock (the first started).
void SetWavOutputFollowsFrameClock(bool follows);
// Main thread: the frame clock is now at ticks / ticksPerSecond seconds;
// returns once the writer following it has rendered every block up to then.
void AdvanceOutputFrameClock(int64_t ticks, int ticksPerSecond);

// Speaker modes: 0 raw, 1 mono, 2 stereo, 3 quad, 4 surround (5 channels),
// 5 5.1, 6 7.1, 7 matrix-encoded stereo (two channels).
constexpr int kSpeakerModeCount = 8;
int GetSpeakerModeChannels(int speakerMode);

enum SoundFormat : int
{
    kFormatNone = 0,
    kFormatPCM8 = 1,
    kFormatPCM16 = 2,
    kFormatPCM24 = 3,
    kFormatPCM32 = 4,
    kFormatPCMFloat = 5,
};

// Sound types a caller may suggest (creation info) or read back.
enum SoundType : int
{
    kSoundTypeUnknown = 0,
    kSoundTypeAIFF = 2,
    kSoundTypeBank = 8,
    kSoundTypeIT = 10,
    kSoundTypeMOD = 12,
    kSoundTypeMPEG = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRaw = 16,
    kSoundTypeS3M = 17,
    kSoundTypeUser = 19,
    kSoundTypeWAV = 20,
    kSoundTypeXM = 21,
};

// Sound creation mode bits.
enum ModeBits : uint32_t
{
    kModeDefault = 0,
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kModeLoopBidi = 0x4,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeHardware = 0x20,
    kModeSoftware = 0x40,
    kModeCreateStream = 0x80,
    kModeCreateSample = 0x100,
    kModeCreateCompressedSample = 0x200,
    kModeOpenUser = 0x400,
    kModeOpenMemory = 0x800,
    kModeOpenRaw = 0x1000,
    kModeOpenOnly = 0x2000,
    kModeAccurateTime = 0x4000,
    kModeMpegSearch = 0x8000,
    kModeNonBlocking = 0x10000,
    kModeUnique = 0x20000,
    kModeIgnoreTags = 0x2000000,
};

// Memory hooks: the memory type word tells what the block holds.
enum MemoryType : uint32_t
{
    kMemoryNormal = 0x0,
    kMemoryStreamFile = 0x1,
    kMemoryStreamDecode = 0x2,
    kMemorySampleData = 0x4,
    kMemoryDSPBuffer = 0x8,
    kMemoryAll = 0xFFFFFFFF,
};
using MemoryAllocCallback = void* (*)(unsigned int size, uint32_t type);
using MemoryReallocCallback = void* (*)(void* pointer, unsigned int size, uint32_t type);
using MemoryFreeCallback = void (*)(void* pointer, uint32_t type);
// Installs the hooks (all three or none); only before the first system exists.
Result MemoryInitialize(MemoryAllocCallback alloc, MemoryReallocCallback realloc, MemoryFreeCallback free,
                        uint32_t memoryTypeFlags);
Result DebugSetLevel(int level);
int DebugGetLevel();

// File callbacks: open gives the file size and a handle (and may give user
// data that the other calls receive).
using FileOpenCallback = Result (*)(const char* name, int unicode, unsigned int* fileSize, void** handle,
                                    void** userData);
using FileCloseCallback = Result (*)(void* handle, void* userData);
using FileReadCallback = Result (*)(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead,
                                    void* userData);
using FileSeekCallback = Result (*)(void* handle, unsigned int position, void* userData);

// The system callback: type, two data words.
enum SystemCallbackType : int
{
    kSystemCallbackDeviceListChanged = 0,
    kSystemCallbackMemoryAllocationFailed = 3,
    kSystemCallbackBadDSPConnection = 5,
    kSystemCallbackThreadCreated = 7,
};
using SystemCallback = Result (*)(System* system, int type, void* data1, void* data2);
// Gain of a 3D channel at a distance (listener units).
using RolloffCallback = float (*)(Channel* channel, float distance);

enum ChannelCallbackType : int
{
    kChannelCallbackEnd = 0,
};
using ChannelCallback = Result (*)(Channel* channel, int type, void* data1, void* data2);

// Sound data callbacks of user-created sounds: data is in the sound's format.
using SoundPCMReadCallback = Result (*)(Sound* sound, void* data, unsigned int dataBytes);
using SoundPCMSetPositionCallback = Result (*)(Sound* sound, int subsound, unsigned int position,
                                               unsigned int positionType);

// Sound creation info. Unused fields must be zero; size is the record size.
struct CreateSoundExInfo
{
    int size;
    unsigned int length; // bytes of the memory block, or of a user sound in its format
    unsigned int fileOffset;
    int numChannels;
    int defaultFrequency;
    int format;
    unsigned int decodeBufferSize;
    int initialSubsound;
    int numSubsounds;
    int* inclusionList;
    int inclusionListCount;
    SoundPCMReadCallback pcmReadCallback;
    SoundPCMSetPositionCallback pcmSetPositionCallback;
    void* nonBlockCallback;
    const char* dlsName;
    const char* encryptionKey;
    int maxPolyphony;
    void* userData;
    int suggestedSoundType;
    FileOpenCallback userOpen;
    FileCloseCallback userClose;
    FileReadCallback userRead;
    FileSeekCallback userSeek;
    unsigned int speakerMap;
    ChannelGroup* initialChannelGroup;
    unsigned int initialSeekPosition;
    int initialSeekPositionType;
    int ignoreSetFileSystem;
    int cddaForceAspi;
    unsigned int audioQueuePolicy;
    unsigned int minMidiGranularity;
    int nonBlockThreadID;
    char reserved[16];
};
static_assert(sizeof(CreateSoundExInfo) == 216, "the creation record is 216 bytes");

// DSP units made from a description.
struct DSPState
{
    DSP* instance;
    void* pluginData;
    unsigned int speakerMask;
    int speakerMode;
};
using DSPCreateCallback = Result (*)(DSPState* state);
using DSPReleaseCallback = Result (*)(DSPState* state);
using DSPResetCallback = Result (*)(DSPState* state);
// Buffers are interleaved floats, length x channels.
using DSPReadCallback = Result (*)(DSPState* state, float* inBuffer, float* outBuffer, unsigned int length,
                                   int inChannels, int outChannels);
using DSPSetPositionCallback = Result (*)(DSPState* state, unsigned int position);
using DSPSetParameterCallback = Result (*)(DSPState* state, int index, float value);
using DSPGetParameterCallback = Result (*)(DSPState* state, int index, float* value, char* valueText);

struct DSPParameterDesc
{
    float min;
    float max;
    float defaultValue;
    char name[16];
    char label[16];
    const char* description;
};
static_assert(sizeof(DSPParameterDesc) == 56, "parameter descriptions are 56 bytes");

struct DSPDescription
{
    char name[32];
    unsigned int version;
    int channels; // 0: the unit follows its input's channel count
    DSPCreateCallback create;
    DSPReleaseCallback release;
    DSPResetCallback reset;
    DSPReadCallback read;
    DSPSetPositionCallback setPosition;
    int numParameters;
    DSPParameterDesc* parameterDescs;
    DSPSetParameterCallback setParameter;
    DSPGetParameterCallback getParameter;
    void* config;
    void* userData;     // becomes the unit's user pointer
    unsigned int flags; // DSPDescriptionFlags
};

enum DSPDescriptionFlags : unsigned int
{
    // read only reads its input and writes every output sample when it
    // answers kOK: the kit may hand it another unit's output as its input
    // and leaves its output unfilled before the call.
    kDSPFlagPureRead = 1u << 0,
    // With kDSPFlagPureRead: read may be given one buffer as input and output.
    kDSPFlagInPlace = 1u << 1,
};

// Built-in unit types.
enum DSPType : int
{
    kDSPTypeUnknown = 0,
    kDSPTypeMixer = 1,
    // Parameters: 0 waveform (0 sine, 1 square, 2 saw, 3 triangle), 1 rate (Hz).
    kDSPTypeOscillator = 2,
    // Parameters: 0 cutoff (Hz), 1 resonance.
    kDSPTypeLowPass = 3,
    kDSPTypeHighPass = 5,
    // Parameters: 0 delay (ms), 1 decay ratio, 2 dry mix, 3 wet mix.
    kDSPTypeEcho = 6,
    // Parameters: 0 room level (dB), 1 decay time (s), 2 wet level.
    kDSPTypeSfxReverb = 20,
};

enum DelayType : int
{
    kDelayEndMS = 0,
    kDelayDSPClockStart = 1,
    kDelayDSPClockEnd = 2,
    kDelayDSPClockPause = 3,
};

enum TimeUnit : unsigned int
{
    kTimeUnitMS = 0x1,
    kTimeUnitPCM = 0x2,
    kTimeUnitPCMBytes = 0x4,
};

struct Vector
{
    float x, y, z;
};

// A sound's open state (Sound::getOpenState).
enum OpenState : int
{
    kOpenStateReady = 0,
    kOpenStateLoading = 1,
    kOpenStateError = 2,
};

// A channel's send to the reverb: direct and room levels in millibels
// (-10000 silent, 0 full), flags, and the unit the send connects to.
struct ReverbChannelProperties
{
    int direct;
    int room;
    unsigned int flags;
    DSP* connectionPoint;
};

// The stamp of a 3D refresh that wrote, or raced a write: no check holds it.
constexpr uint32_t kNo3DRefreshStamp = 1;

// What one 3D refresh of a channel sets: its 3D attributes, pan level,
// spread, pan, the room level of its reverb send and its volume.
struct Channel3DRefresh
{
    Vector position;
    Vector velocity;
    float panLevel;
    float spread;
    float pan;
    int room;
    float volume;
};

// Spectrum windows: 0 rectangle, 1 triangle, 2 Hamming, 3 Hanning, 4
// Blackman, 5 Blackman-Harris.
constexpr int kSpectrumWindowCount = 6;
constexpr int kSpectrumMinValues = 64;
constexpr int kSpectrumMaxValues = 8192;

class System
{
public:
    Result release();
    Result setOutput(int outputType);
    Result getOutput(int* outputType);
    Result getNumDrivers(int* count);
    Result getDriverInfo(int id, char* name, int nameLength, uint8_t guid[16]);
    Result getDriverCaps(int id, unsigned int* caps, int* minFrequency, int* maxFrequency, int* speakerMode);
    Result setDriver(int driver);
    Result getDriver(int* driver);
    Result setSpeakerMode(int speakerMode);
    Result getSpeakerMode(int* speakerMode);
    Result setDSPBufferSize(unsigned int bufferLength, int numBuffers);
    Result getDSPBufferSize(unsigned int* bufferLength, int* numBuffers);
    Result setSoftwareFormat(int sampleRate, int format, int numOutputChannels, int maxInputChannels,
                             int resampleMethod);
    Result getSoftwareFormat(int* sampleRate, int* format, int* numOutputChannels, int* maxInputChannels,
                             int* resampleMethod, int* bits);
    Result setSoftwareChannels(int count);
    Result setStreamBufferSize(unsigned int size, unsigned int sizeType);
    Result setFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read, FileSeekCallback seek,
                         int blockAlign);
    Result init(int maxChannels, unsigned int flags, void* extraDriverData);
    Result close();
    Result update();
    Result getVersion(unsigned int* version);
    Result setCallback(SystemCallback callback);
    Result set3DRolloffCallback(RolloffCallback callback);
    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale);
    Result set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward,
                                   const Vector* up);
    // Null outputs are skipped.
    Result get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up);
    Result getDSPClock(unsigned int* high, unsigned int* low);
    Result getMasterChannelGroup(ChannelGroup** group);
    Result createChannelGroup(const char* name, ChannelGroup** group);
    Result createDSP(const DSPDescription* description, DSP** dsp);
    Result createDSPByType(int type, DSP** dsp);
    Result createSound(const char* nameOrData, uint32_t mode, CreateSoundExInfo* exInfo, Sound** sound);
    Result createStream(const char* nameOrData, uint32_t mode, CreateSoundExInfo* exInfo, Sound** sound);
    Result playSound(int channelID, Sound* sound, bool paused, Channel** channel);
    // A channel whose source is the unit (one made from a description or a
    // built-in type) instead of a sound: the channel pulls the unit's output
    // at the output rate until it is stopped, which disconnects the unit.
    Result playDSP(int channelID, DSP* dsp, bool paused, Channel** channel);
    Result getChannelsPlaying(int* channels);
    Result setUserData(void* userData);
    Result getUserData(void** userData);

    // Test support: renders one block of the DSP buffer length into dest
    // (length x output channels floats, may be null) for the manual outputs.
    Result renderBlock(float* dest);
};

Result System_Create(System** system);

class ChannelGroup
{
public:
    Result release();
    Result addGroup(ChannelGroup* group);
    Result getParentGroup(ChannelGroup** group);
    Result addDSP(DSP* dsp, void** connection);
    Result getDSPHead(DSP** dsp);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result setMute(bool mute);
    Result getName(char* name, int nameLength);
    Result getNumChannels(int* count);
    // The index-th channel playing in this group (not in its subgroups).
    Result getChannel(int index, Channel** channel);
    Result getNumGroups(int* count);
    Result getGroup(int index, ChannelGroup** group);
    // Scales the playback rate of every channel in this group and its subgroups.
    Result setPitch(float pitch);
    Result getPitch(float* pitch);
    // Magnitudes (0..1) of numValues bins over the newest numValues output
    // samples of one channel; numValues a power of two in 64..8192.
    Result getSpectrum(float* spectrum, int numValues, int channelOffset, int windowType);
    Result setUserData(void* userData);
    Result getUserData(void** userData);
};

// The link from one unit's output into another's input; the getters and connecting
// calls of units and groups hand it out as a void*. Valid until the link is removed.
class DSPConnection
{
public:
    // The share of the input unit's signal mixed into the output unit (1 when made).
    Result setMix(float mix);
    Result getMix(float* mix);
};

class DSP
{
public:
    Result release();
    Result setUserData(void* userData);
    Result getUserData(void** userData);
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass);
    Result setActive(bool active);
    Result getActive(bool* active);
    Result setParameter(int index, float value);
    Result getParameter(int index, float* value, char* valueText, int valueTextLength);
    Result getNumParameters(int* count);
    Result getInput(int index, DSP** input, void** connection);
    Result getOutput(int index, DSP** output, void** connection);
    Result getNumInputs(int* count);
    Result getNumOutputs(int* count);
    Result addInput(DSP* target, void** connection);
    Result disconnectFrom(DSP* target);
    Result disconnectAll(bool inputs, bool outputs);
    Result remove();
    Result reset();
    Result getInfo(char* name, unsigned int* version, int* channels, int* configWidth, int* configHeight);
    Result getType(int* type);
    Result getSystemObject(System** system);
};

class Sound
{
public:
    Result release();
    Result getLength(unsigned int* length, unsigned int timeUnit);
    Result getFormat(int* type, int* format, int* channels, int* bits);
    Result getDefaults(float* frequency, float* volume, float* pan, int* priority);
    Result setMode(uint32_t mode);
    Result getMode(uint32_t* mode);
    Result setLoopCount(int loopCount);
    // Loop start and end (inclusive) in PCM frames or milliseconds; a
    // looping channel returns to start after end. end must lie in the sound.
    Result setLoopPoints(unsigned int loopStart, unsigned int loopStartType, unsigned int loopEnd,
                         unsigned int loopEndType);
    Result getLoopPoints(unsigned int* loopStart, unsigned int loopStartType, unsigned int* loopEnd,
                         unsigned int loopEndType);
    Result setUserData(void* userData);
    Result getUserData(void** userData);
    Result getSystemObject(System** system);
    // A non-blocking open (kModeNonBlocking) reports loading until it ends in
    // ready or error; other sounds are ready. Either out pointer may be null.
    Result getOpenState(int* state, unsigned int* percentBuffered, bool* starving);
    // Bank containers (kSoundTypeBank) hold one sub-sound per entry; other
    // sounds have none. A sub-sound is released with its container.
    Result getNumSubSounds(int* count);
    Result getSubSound(int index, Sound** subSound);
};

class Channel
{
public:
    // Delivers the end callback before it returns.
    Result stop();
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result isPlaying(bool* playing);
    Result isVirtual(bool* isVirtual);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency);
    Result setPan(float pan);
    Result setMute(bool mute);
    Result setPriority(int priority);
    Result setReverbLevel(float level);
    Result setDelay(int delayType, unsigned int high, unsigned int low);
    Result getDelay(int delayType, unsigned int* high, unsigned int* low);
    Result setLoopCount(int loopCount);
    Result setMode(uint32_t mode);
    Result setPosition(unsigned int position, unsigned int timeUnit);
    Result getPosition(unsigned int* position, unsigned int timeUnit);
    Result set3DAttributes(const Vector* position, const Vector* velocity);
    // Distances may be 0; the maximum may not be below the minimum.
    Result set3DMinMaxDistance(float minDistance, float maxDistance);
    Result get3DMinMaxDistance(float* minDistance, float* maxDistance);
    // 0..5, scales the Doppler shift of a 3D channel.
    Result set3DDopplerLevel(float level);
    // 0 (2D) to 1 (fully positioned): how much the 3D placement pans and attenuates.
    Result set3DPanLevel(float level);
    // Degrees 0..360 the channels of a multi-channel 3D sound spread over.
    Result set3DSpread(float angle);
    Result setReverbProperties(const ReverbChannelProperties* properties);
    Result getReverbProperties(ReverbChannelProperties* properties);
    // Sets what set3DAttributes, set3DPanLevel, set3DSpread, setPan, a
    // setReverbProperties of the current properties with the room replaced
    // and setVolume would, in one write. Sets nothing and answers the first
    // failure those calls would meet (kErrUnsupported while a test hook is
    // installed, so the caller makes the calls one by one). reverb, when
    // given, receives the reverb properties set. stamp, when given and the
    // refresh is taken, receives a stamp of the channel's parameters when
    // they held the values already (nothing written), else kNo3DRefreshStamp.
    Result set3DRefresh(const Channel3DRefresh* values, ReverbChannelProperties* reverb, uint32_t* stamp = nullptr);
    // Whether set3DRefresh would be taken: a 3D channel in use, no test hook.
    bool accepts3DRefresh();
    // Whether set3DRefresh would be taken and no parameter of the channel was
    // set since the refresh that gave the stamp: the same refresh again would
    // change nothing. Never for kNo3DRefreshStamp.
    bool holds3DRefresh(uint32_t stamp);
    Result setChannelGroup(ChannelGroup* group);
    Result getChannelGroup(ChannelGroup** group);
    Result getCurrentSound(Sound** sound);
    Result setCallback(ChannelCallback callback);
    Result getDSPHead(DSP** dsp);
    Result addDSP(DSP* dsp, void** connection);
    Result setUserData(void* userData);
    Result getUserData(void** userData);
    Result getIndex(int* index);
};

// Test hooks. Fault injection: the n-th call (1 = the next) of the named
// operation, as quoted in the call log ("System::init"), fails with the
// given code without doing anything. The call log records the quoted name of
// every operation called while it is enabled.
void InjectFault(const char* operation, int nthCall, Result result);
void ClearFaults();
void SetCallLogEnabled(bool enabled);
// The logged names joined by '\n' into buffer (cut to its size); the length
// the full text needs.
size_t GetCallLog(char* buffer, size_t bufferSize);
// Whether the operation was called since the log was cleared.
bool CallLogContains(const char* operation);
void ClearCallLog();
// The drivers the platform reports: count, and the speaker mode of each.
void SetSimulatedDrivers(int count, int speakerMode);
void ResetSimulatedDrivers();
// Sends a device-list change to every system's callback on the next update.
void SimulateDeviceListChange();
// Non-blocking opens finish at the next System::update; while held they stay
// loading (Sound::getOpenState) until released and updated.
void HoldNonBlockingOpens(bool hold);
} // namespace AudioKit
