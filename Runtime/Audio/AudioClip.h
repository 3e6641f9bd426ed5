#pragma once

#include <cstdint>

#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/AsyncRead/StreamedResource.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/Names/NamedObject.h"

class WWW;

// The engine object behind every sound asset: where its encoded audio lies
// (a file region) and the decoding choices made when it was built, turned
// into a kit sound through the sound manager when it loads or first plays.
// Main thread, unless an operation says otherwise.
class SampleClip : public NamedObject
{
public:
    static constexpr int32_t kClassID = 271;

    enum LoadType : int32_t
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2,
    };

    explicit SampleClip(MemoryLabel label);
    ~SampleClip() override;

    void PrepareForDelete() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    static void RegisterClassInfo();

    virtual SoundHandleAPI::LoadState GetLoadState();

    // The kit open mode the clip's sounds use.
    uint32_t GetMode() const;
    uint32_t GetSoundHandleFlags() const;
    void LoadSound();
    bool LoadAudioData();
    bool UnloadAudioData();
    // startTime: DSP clock of the start, 0 for none.
    SoundChannel CreateChannel(bool paused, uint64_t startTime);
    void ReleaseHandleIfSame(const SoundHandle& handle);
    void RestoreFromDisk();

    int32_t GetCompressionFormat() const { return m_CompressionFormat; }
    const StreamedResource& GetResource() const { return m_Resource; }
    bool PreloadsAudioData() const { return m_PreloadAudioData; }
    bool IsLoadedOnRequest() const { return m_LoadedOnRequest; }
    bool IsLegacy3D() const { return m_Legacy3D; }
    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    ListNode<SampleClip>& GetModifiedClipNode() { return m_ModifiedClipNode; }

    // Serialized data (public so that builders and tests set what stored data would).
    int32_t m_Frequency;
    int32_t m_Channels;
    int32_t m_BitsPerSample;
    bool m_IsTrackerFormat;
    float m_Length;
    int32_t m_LoadType;
    int32_t m_SubsoundIndex;
    bool m_PreloadAudioData;
    bool m_LoadInBackground;
    bool m_Legacy3D;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat;

protected:
    // True while the audio manager's m_DisableAudio setting is set.
    static bool IsAudioDisabled();

    SoundHandle m_Sound;
    ListNode<SampleClip> m_ModifiedClipNode;
    bool m_LoadedOnRequest;
};

// The sound asset (class 83). A clip fed by a download (or a movie, or
// script callbacks) carries a legacy record.
class AudioClip : public SampleClip
{
public:
    static constexpr int32_t kClassID = 83;

    struct LegacyData
    {
        int32_t soundType = 0;
        int32_t sampleFormat = 0;
        // Bytes waiting for moviepcmread, under the queued-data lock.
        dynamic_array<uint8_t> queuedData{MemoryLabel::AudioData};
        int32_t scriptSampleCount = 0;
        // Sample frames per channel of script-fed data.
        int32_t scriptLength = 0;
        bool scriptStream = true;
        WWW* stream = nullptr;
        bool sourceBound = false;
        void* movie = nullptr;
        ScriptingDomain scriptDomain = nullptr;
        // Managed callbacks: method and target.
        ScriptingMethod readerMethod;
        ScriptingObject readerTarget = nullptr;
        ScriptingMethod positionMethod;
        ScriptingObject positionTarget = nullptr;
        bool realTimeStream = false;
        bool compressedStream = false;
    };

    explicit AudioClip(MemoryLabel label);
    ~AudioClip() override;

    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    // Loading thread: creates the kit sound of a preloaded clip.
    void PostLoadSetupThreaded() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    static void RegisterClassInfo();

    void Cleanup();
    bool Reload();
    SoundHandle CreateSound();
    void CreateLegacyData();
    LegacyData* GetLegacyData() const { return m_LegacyData; }
    bool InitStream(WWW* stream, void* movie, bool realTime, bool compressed, int soundType);
    bool GetQueuedAudioData(void** destination, unsigned int byteCount);
    // Appends bytes for moviepcmread (the movie feeding side).
    void QueueAudioData(const void* bytes, unsigned int byteCount);
    void* GetMovie() const;
    SoundHandle::Instance* GetPreCreatedSound() const { return m_PreCreatedSound; }

    static int GetSoundTypeFromExtension(const char* extension);
    static bool IsStreamingFormatSupported(const char* extension);

    // Kit PCM callbacks (kit threads).
    static int moviepcmread(AudioKit::Sound* sound, void* data, unsigned int dataBytes);
    static int ScriptPCMReadCallback(AudioKit::Sound* sound, void* data, unsigned int dataBytes);
    static int ScriptPCMSetPositionCallback(AudioKit::Sound* sound, int subSound, unsigned int position,
                                            unsigned int positionType);

private:
    LegacyData* m_LegacyData;
    SoundHandle::Instance* m_PreCreatedSound;
};

// For compression format 7 the loop runs from PCM sample 2112 to
// m_Length x m_Frequency + 2112; other formats keep the kit's loop.
void AdjustLoopPointsForCompressionFormat(SampleClip* clip, AudioKit::Sound* sound);

// The audio module's clip from a download; null on failure.
AudioClip* CreateAudioClipFromStream(WWW* download, bool stream, bool compressed, int audioType);

// Every audio clip releases its sounds (kit shutdown) or makes them again (reset).
void CleanupAllAudioClips();
void RestoreAllAudioClips();
