#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/AsyncRead/AsyncReadCommand.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"

class AtomicQueue;
class GfxDevice;
class Object;
class Texture2D;

// The flags word of an upload request.
enum AsyncUploadFlags : uint32_t
{
    kAsyncUploadMipCountMask = 0xFFu,
    kAsyncUploadAnisoShift = 8,
    kAsyncUploadAnisoMask = 0x3Fu,
    kAsyncUploadDimensionShift = 14,
    kAsyncUploadDimensionMask = 0xFu,
    kAsyncUploadEncodingShift = 18,
    kAsyncUploadEncodingMask = 0xFu,
    kAsyncUploadFilterShift = 22,
    kAsyncUploadFilterMask = 0x7u,
    kAsyncUploadWrapShift = 25,
    kAsyncUploadWrapMask = 0x3u,
    kAsyncUploadColorSpaceShift = 27,
    kAsyncUploadColorSpaceMask = 0x3u,
    // Convert on a worker into the rescaled and padded copies before upload.
    kAsyncUploadConvert = 1u << 29,
    // Also upload the padded copy to the second texture.
    kAsyncUploadPaddedCopy = 1u << 30,
    kAsyncUploadHasMipMaps = 1u << 31,
};

// One texture's streamed upload. The texture fills what it owns (identifiers,
// layout, flags, path, name); the uploader the rest. Records are pooled and
// reused: completionCount only ever grows, so (record, ticket) stays a valid
// question after the record went back to its pool.
struct AsyncUploadRequest
{
    AsyncUploadRequest();

    // Link of the request pool; data[0] points back at the request.
    AtomicNode poolNode;

    TextureID texture;
    // Receives the padded copy with kAsyncUploadPaddedCopy.
    TextureID secondTexture;
    // Layout of the bytes in the file: imageCount images of imageSize bytes.
    int64_t imageSize;
    int32_t imageCount;
    int32_t width;
    int32_t height;
    // The texture's own data size; the read layout must agree with it.
    int32_t dataWidth;
    int32_t dataHeight;
    TextureFormat format;
    int32_t mipCount;
    uint32_t uploadMode;
    float mipBias;
    uint32_t flags;
    // Targets of the conversion (kAsyncUploadConvert); their pixels are
    // pointed into the ring reservation when the read starts.
    TexturePixelsRef rescaled;
    TexturePixelsRef padded;

    uint8_t* data;
    // A separately owned block freed after the upload (label TempJobAlloc).
    uint8_t* ownedData;
    uint64_t reservedBytes;

    Texture2D* owner;
    uint64_t fileOffset;
    JobFence fence;
    bool jobScheduled;

    std::atomic<uint32_t> completionCount;

    EngineString path;
    EngineString name;

    int GetDimension() const { return int((flags >> kAsyncUploadDimensionShift) & kAsyncUploadDimensionMask); }
    // Bytes read from the file.
    uint64_t GetReadSize() const { return uint64_t(imageSize) * uint64_t(imageCount); }
};

struct AsyncUploadTicket
{
    AsyncUploadRequest* request;
    uint32_t ticket;
};

// Streams texture bytes from resource files to the device: reads through the
// asynchronous file reader into a staging ring, converts on job workers when
// bit 29 asks for it, and uploads in read order within a time slice per call.
// Submitters (any thread) touch only the request and node pools, the incoming
// queue and the submitted counter; everything else runs on the thread that
// calls Process.
class AsyncTextureUploader
{
public:
    static constexpr int kReadSlotCount = 32;
    static constexpr int kPoolPrefill = 32;

    AsyncTextureUploader();
    ~AsyncTextureUploader();
    AsyncTextureUploader(const AsyncTextureUploader&) = delete;
    AsyncTextureUploader& operator=(const AsyncTextureUploader&) = delete;

    // A record from the pool; its completion count is never 0.
    AsyncUploadRequest* AcquireRequest();
    // Queues the request; the ticket is its completion count now.
    AsyncUploadTicket Submit(AsyncUploadRequest* request);
    static bool IsRequestDone(const AsyncUploadRequest* request, uint32_t ticket);
    // One pass: harvest finished reads, upload within the slice, size the
    // ring, start reads.
    void Process(GfxDevice& device, int timeSliceMilliseconds, int bufferSizeMB);

    // --- State, for tests and diagnostics

    uint64_t GetConfiguredRingSize() const { return m_ConfiguredSize; }
    uint64_t GetRingCapacity() const { return m_Ring.capacity; }
    uint64_t GetLargestRequest() const { return m_LargestRequest; }
    uint64_t GetHighWaterMark() const { return m_HighWaterMark; }
    uint32_t GetReadsIssued() const { return m_ReadsIssued; }
    uint32_t GetFinished() const { return m_Finished; }
    bool HasParkedRequest() const { return m_Parked != nullptr; }
    // Entries made after the pools' prefill.
    uint32_t GetPoolGrowthCount() const { return m_PoolGrowth.load(std::memory_order_relaxed); }

private:
    struct StagingRing
    {
        uint8_t* memory = nullptr;
        uint64_t capacity = 0;
        std::atomic<uint64_t> read{0};
        std::atomic<uint64_t> write{0};
        bool wrapped = false;
        uint64_t wrapEnd = 0;

        bool Allocate(uint64_t size, uint64_t& position);
        void Release(uint64_t size);
    };

    void HarvestReads();
    void UploadReady(GfxDevice& device, double budgetSeconds, double startSeconds);
    void SizeRing(int bufferSizeMB);
    void StartReads();
    bool UploadRequest(GfxDevice& device, AsyncUploadRequest& request);
    void FinishRequest(AsyncUploadRequest& request);
    void ReleaseRequest(AsyncUploadRequest* request);
    void FreeRing();
    AtomicNode* PopNode(AtomicStack& pool);

    static uint64_t GetByteNeed(const AsyncUploadRequest& request);
    static const char* CheckRequestLayout(const AsyncUploadRequest& request);
    static void ConvertJob(void* request);

    uint32_t m_ReadsIssued;
    uint32_t m_Finished;
    std::atomic<uint32_t> m_Submitted;
    uint64_t m_ConfiguredSize;
    uint64_t m_LargestRequest;
    uint64_t m_HighWaterMark;
    int m_InspectIndex;
    int m_FillIndex;
    AtomicQueue* m_Incoming;
    AtomicQueue* m_Ready;
    AsyncUploadRequest* m_Parked;
    AsyncReadCommand m_Slots[kReadSlotCount];
    StagingRing m_Ring;
    AtomicStack* m_IncomingNodes;
    AtomicStack* m_ReadyNodes;
    AtomicStack* m_Requests;
    std::atomic<uint32_t> m_PoolGrowth;
};

// The process-wide uploader (null before start-up and after shutdown).
AsyncTextureUploader* GetAsyncTextureUploader();
void CreateAsyncTextureUploader();
void DestroyAsyncTextureUploader();

// One pass on the current device with the current quality level's slice (ms)
// and buffer size (MB), which the caller read: once per frame and in every
// preload integration step.
void ProcessAsyncTextureUploadsWithSettings(int timeSliceMilliseconds, int bufferSizeMB);
// The buffer size of the last such pass (4 before the first): the size a
// texture finishing its upload on the main thread asks for.
int GetAsyncUploadBufferSizeMB();

// For a Texture2D (or derived) that started a streamed upload while it was
// read: its request and ticket. False for any other object.
bool StartAsyncUploadIfTexture2D(Object& object, AsyncUploadTicket& ticket);
// The same as the load operations' hooks take it, and their completion test.
bool StartAsyncUploadHandleIfTexture2D(Object& object, uint64_t& handle, uint64_t& ticket);
bool IsAsyncUploadHandleDone(uint64_t handle, uint64_t ticket);

// Registers the uploader's creation and destruction with the init/cleanup
// table; creation installs it into the device. Called once at start-up,
// before the init pass.
void RegisterAsyncTextureUploaderInitCleanup();
