/*
 * Streams texture data from files to the graphics device through a ring of staging memory. Submit
 * queues a request and returns at once; each Process pass then collects finished reads, uploads
 * ready requests within a time budget, resizes the ring when nothing is using it, and starts
 * further reads. Requests and queue nodes are pooled, so a caller recognises the end of its own
 * upload by a completion count that no longer equals its ticket. Hooks installed at start-up let
 * the graphics device drive the passes.
 */
#include "Runtime/Graphics/Textures/AsyncTextureUploader.h"

#include <algorithm>
#include <chrono>

#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/AsyncTextureUploadHooks.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"
#include "Runtime/Graphics/Textures/TextureUploadCopies.h"

namespace
{
AsyncTextureUploader* gAsyncTextureUploader = nullptr;
// The buffer size of the last per-frame pass (the quality level's default).
int gAsyncUploadBufferSizeMB = 4;

constexpr uint64_t kMegabyte = 1024 * 1024;
// Larger sides are refused before any byte size is computed from them.
constexpr int kMaxStreamedSide = 16384;

// The steady clock does not jump when the system time is changed, so the upload budget stays
// meaningful.
double MonotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint64_t NextPowerOfTwoSize(const uint64_t size)
{
    // 5 MB becomes 8 MB, a power of two stays as it is, and 0 gives 1.
    uint64_t result = 1;
    while (result < size)
        result <<= 1;
    return result;
}

uint64_t PixelsRefBytes(const TexturePixelsRef& pixels)
{
    // An image count of 0 marks a copy that is not used; it takes no room, not even the tail.
    // Otherwise the tail is added once after the last image, not once per image.
    if (pixels.imageCount <= 0)
        return 0;
    return uint64_t(pixels.imageSize) * uint64_t(std::max(0, pixels.imageCount)) +
           uint64_t(GetTexturePixelTailBytes(pixels.format));
}

// The sides, format and chain of a block agree with its image size.
bool IsPixelsRefLayoutValid(const TexturePixelsRef& pixels, const int32_t imageCount)
{
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.width > kMaxStreamedSide ||
        pixels.height > kMaxStreamedSide || !IsValidTextureFormat(pixels.format) || pixels.imageCount != imageCount)
        return false;
    const int32_t fullChain = MipLevelCount3D(pixels.width, pixels.height, 1);
    if (pixels.mipCount < 1 || pixels.mipCount > fullChain)
        return false;
    return pixels.imageSize == MipChainByteSize(pixels.width, pixels.height, pixels.format, pixels.mipCount);
}

void ProcessWithUploader(GfxDevice& device, const int timeSliceMilliseconds, const int bufferSizeMB)
{
    if (gAsyncTextureUploader != nullptr)
        gAsyncTextureUploader->Process(device, timeSliceMilliseconds, bufferSizeMB);
}

bool IsUploadRequestDone(const AsyncUploadRequest* const request, const uint32_t ticket)
{
    return AsyncTextureUploader::IsRequestDone(request, ticket);
}

void CreateUploaderCallback(void*)
{
    CreateAsyncTextureUploader();
}

void DestroyUploaderCallback(void*)
{
    DestroyAsyncTextureUploader();
}
} // namespace

// --- Requests

AsyncUploadRequest::AsyncUploadRequest()
    : poolNode{}, texture(0), secondTexture(0), imageSize(0), imageCount(0), width(0), height(0), dataWidth(0),
      dataHeight(0), format(TextureFormat(0)), mipCount(0), uploadMode(0), mipBias(0.0f),
      flags(0), rescaled{}, padded{}, data(nullptr), ownedData(nullptr), reservedBytes(0), owner(nullptr),
      fileOffset(0), fence{}, jobScheduled(false), completionCount(1), path(), name()
{
    // The embedded node points back at its request, so the request pool needs no separate nodes
    // and a popped node leads straight to its owner.
    poolNode.SetData(0, this);
}

// --- Staging ring

bool AsyncTextureUploader::StagingRing::Allocate(const uint64_t size, uint64_t& position)
{
    const uint64_t readPosition = read.load(std::memory_order_acquire);
    const uint64_t writePosition = write.load(std::memory_order_relaxed);
    uint64_t freeBytes = 0;
    position = writePosition;
    if (wrapped)
    {
        // After a wrap the free bytes lie between write and read, less one: write 100 and read 300
        // leave 199. A write position that has reached read leaves none.
        freeBytes = writePosition < readPosition ? readPosition - writePosition - 1 : 0;
    }
    else
    {
        // An empty ring may start again at 0 whatever its read position.
        const uint64_t head = readPosition == writePosition ? capacity : readPosition;
        // The bytes up to the end are preferred; the start is used when they are too few and the
        // head is large enough. With capacity 1024, read 400 and write 900, a request for 200 does
        // not fit the 124 at the end and goes to position 0.
        const uint64_t tail = capacity - writePosition;
        if (tail < size && head >= size)
        {
            position = 0;
            freeBytes = head;
        }
        else
        {
            freeBytes = tail;
        }
    }
    if (freeBytes < size)
        return false;
    if (position == 0 && writePosition != 0)
    {
        // Remembers where the data at the top of the ring stops, so that Release knows when to
        // follow to 0. In the example above this is 900. A ring whose write position is still 0
        // has nothing to wrap.
        wrapEnd = writePosition;
        wrapped = true;
    }
    write.store(position + size, std::memory_order_release);
    return true;
}

void AsyncTextureUploader::StagingRing::Release(const uint64_t size)
{
    // Receives a size and no position, so it frees the oldest bytes in the ring by moving the read
    // position forward.
    uint64_t readPosition = read.load(std::memory_order_relaxed);
    if (wrapped && readPosition >= wrapEnd)
    {
        // The reader has used up the data at the top and follows the writer to the start: with
        // wrapEnd 900 and read 900, releasing 200 leaves read at 200.
        readPosition = 0;
        wrapped = false;
    }
    const uint64_t inUseEnd = wrapped ? wrapEnd : write.load(std::memory_order_acquire);
    // The read position stops at the end of the bytes in use, even for too large a size, and the
    // inner max keeps it from moving backwards.
    read.store(std::min(readPosition + size, std::max(inUseEnd, readPosition)), std::memory_order_release);
}

// --- Uploader

AsyncTextureUploader::AsyncTextureUploader()
    : m_ReadsIssued(0), m_Finished(0), m_Submitted(0), m_ConfiguredSize(0), m_LargestRequest(0), m_HighWaterMark(0),
      m_InspectIndex(0), m_FillIndex(0), m_Incoming(CreateAtomicQueue()), m_Ready(CreateAtomicQueue()),
      m_Parked(nullptr), m_IncomingNodes(CreateAtomicStack()), m_ReadyNodes(CreateAtomicStack()),
      m_Requests(CreateAtomicStack()), m_PoolGrowth(0)
{
    // Not submitted is the state that StartReads takes as a free slot and at which HarvestReads
    // stops.
    for (AsyncReadCommand& slot : m_Slots)
        slot.status.store(kAsyncReadNotSubmitted, std::memory_order_relaxed);
    // Fills the pools in advance, so that the heap is needed only when more requests are under way
    // than were prepared.
    for (int i = 0; i < kPoolPrefill; ++i)
    {
        m_IncomingNodes->Push(NewWithLabel<AtomicNode>(MemoryLabel::GfxDevice));
        m_ReadyNodes->Push(NewWithLabel<AtomicNode>(MemoryLabel::GfxDevice));
        m_Requests->Push(&NewWithLabel<AsyncUploadRequest>(MemoryLabel::GfxDevice)->poolNode);
    }
}

AsyncTextureUploader::~AsyncTextureUploader()
{
    // Reads still in flight write into the ring and their slots.
    for (AsyncReadCommand& slot : m_Slots)
    {
        if (slot.status.load(std::memory_order_acquire) == kAsyncReadInProgress)
            AsyncReadWaitForCompletion(slot);
        // A slot that was submitted and not yet harvested still holds its request. Harvested slots
        // have passed theirs on and carry a zero user value.
        AsyncUploadRequest* const request = reinterpret_cast<AsyncUploadRequest*>(uintptr_t(slot.userValue));
        if (slot.status.load(std::memory_order_acquire) != kAsyncReadNotSubmitted && request != nullptr)
        {
            if (request->jobScheduled)
                SyncJobFence(request->fence);
            DeleteWithLabel(request, MemoryLabel::GfxDevice);
        }
        slot.userValue = 0;
    }
    // A parked request has left the incoming queue and has no slot yet, so this pointer is the one
    // place it is found.
    if (m_Parked != nullptr)
        DeleteWithLabel(m_Parked, MemoryLabel::GfxDevice);
    while (AtomicNode* const node = m_Ready->Dequeue())
        DeleteWithLabel(node, MemoryLabel::GfxDevice);
    // Each waiting node carries a request that was never read, so both are deleted.
    while (AtomicNode* const node = m_Incoming->Dequeue())
    {
        DeleteWithLabel(static_cast<AsyncUploadRequest*>(node->GetData(0)), MemoryLabel::GfxDevice);
        DeleteWithLabel(node, MemoryLabel::GfxDevice);
    }
    while (AtomicNode* const node = m_IncomingNodes->Pop())
        DeleteWithLabel(node, MemoryLabel::GfxDevice);
    while (AtomicNode* const node = m_ReadyNodes->Pop())
        DeleteWithLabel(node, MemoryLabel::GfxDevice);
    // These nodes are members of their requests: deleting the request ends the node too, and the
    // node must not be deleted by itself.
    while (AtomicNode* const node = m_Requests->Pop())
        DeleteWithLabel(static_cast<AsyncUploadRequest*>(node->GetData(0)), MemoryLabel::GfxDevice);
    FreeRing();
    DestroyAtomicQueue(m_Incoming);
    DestroyAtomicQueue(m_Ready);
    DestroyAtomicStack(m_IncomingNodes);
    DestroyAtomicStack(m_ReadyNodes);
    DestroyAtomicStack(m_Requests);
}

AtomicNode* AsyncTextureUploader::PopNode(AtomicStack& pool)
{
    // An empty pool is no error: a new node is allocated and counted, and it joins a pool when it
    // is pushed back after use.
    if (AtomicNode* const node = pool.Pop())
        return node;
    m_PoolGrowth.fetch_add(1, std::memory_order_relaxed);
    return NewWithLabel<AtomicNode>(MemoryLabel::GfxDevice);
}

AsyncUploadRequest* AsyncTextureUploader::AcquireRequest()
{
    AsyncUploadRequest* request = nullptr;
    if (AtomicNode* const node = m_Requests->Pop())
    {
        request = static_cast<AsyncUploadRequest*>(node->GetData(0));
    }
    else
    {
        m_PoolGrowth.fetch_add(1, std::memory_order_relaxed);
        request = NewWithLabel<AsyncUploadRequest>(MemoryLabel::GfxDevice);
    }
    // The count is 0 only after it has run over; setting it to 1 means that an acquired request
    // never hands out ticket 0.
    if (request->completionCount.load(std::memory_order_relaxed) == 0)
        request->completionCount.store(1, std::memory_order_relaxed);
    return request;
}

AsyncUploadTicket AsyncTextureUploader::Submit(AsyncUploadRequest* const request)
{
    // The ticket is read before the request is queued. Afterwards another thread may finish and
    // recycle it, and a count read then would belong to a later use.
    const uint32_t ticket = request->completionCount.load(std::memory_order_acquire);
    AtomicNode* const node = PopNode(*m_IncomingNodes);
    node->SetData(0, request);
    m_Incoming->Enqueue(node);
    // SizeRing compares this total with the reads issued to see whether requests are still
    // waiting.
    m_Submitted.fetch_add(1, std::memory_order_acq_rel);
    return AsyncUploadTicket{request, ticket};
}

bool AsyncTextureUploader::IsRequestDone(const AsyncUploadRequest* const request, const uint32_t ticket)
{
    // A null request counts as done. With ticket 7, finishing raises the count to 8, and the old
    // ticket goes on reading as done when the request is used again with ticket 8.
    return request == nullptr || request->completionCount.load(std::memory_order_acquire) != ticket;
}

void AsyncTextureUploader::ReleaseRequest(AsyncUploadRequest* const request)
{
    // Resets the state tied to the ring, the job and the copies. Other fields, such as the flags
    // and the name, keep their values until the next user sets them.
    request->data = nullptr;
    request->reservedBytes = 0;
    request->owner = nullptr;
    request->jobScheduled = false;
    request->fence = JobFence{};
    request->rescaled.Clear();
    request->padded.Clear();
    // Comes last, because another thread may acquire the request as soon as it is in the pool.
    m_Requests->Push(&request->poolNode);
}

void AsyncTextureUploader::FinishRequest(AsyncUploadRequest& request)
{
    ++m_Finished;
    // Has to happen before ReleaseRequest: if the request were pooled first, its next user could
    // take a ticket that this increment would then mark as done.
    request.completionCount.fetch_add(1, std::memory_order_acq_rel);
}

void AsyncTextureUploader::FreeRing()
{
    // The caller must make sure that no read or upload still uses the memory: SizeRing checks its
    // counters, and the destructor waits for the reads.
    if (m_Ring.memory != nullptr)
        FreeWithLabel(m_Ring.memory, MemoryLabel::GfxDevice);
    m_Ring.memory = nullptr;
    m_Ring.capacity = 0;
    m_Ring.read.store(0, std::memory_order_relaxed);
    m_Ring.write.store(0, std::memory_order_relaxed);
    m_Ring.wrapped = false;
    m_Ring.wrapEnd = 0;
}

uint64_t AsyncTextureUploader::GetByteNeed(const AsyncUploadRequest& request)
{
    // Adds up the same pieces that StartReads lays out one after another: the images read, their
    // tail, then the rescaled and the padded copy. The two must change together, or a copy would
    // run into the next request's bytes.
    uint64_t need = request.GetReadSize() + uint64_t(GetTexturePixelTailBytes(request.format));
    if ((request.flags & kAsyncUploadConvert) != 0 && request.GetDimension() == kTexDim2D)
        need += PixelsRefBytes(request.rescaled) + PixelsRefBytes(request.padded);
    // Rounds up to a multiple of four, so 1001 becomes 1004 and positions in the ring stay
    // multiples of four.
    return (need + 3) & ~uint64_t(3);
}

// Null when the request's layout is one its texture could have; else why not.
// Requests are built from file data, so nothing is read for a bad one.
const char* AsyncTextureUploader::CheckRequestLayout(const AsyncUploadRequest& request)
{
    const int dimension = request.GetDimension();
    if (dimension != kTexDim2D && dimension != kTexDimCube)
        return "unsupported texture dimension";
    if (request.width <= 0 || request.height <= 0 || request.width > kMaxStreamedSide ||
        request.height > kMaxStreamedSide || !IsValidTextureFormat(request.format))
        return "out of range size or invalid format";
    if (request.width != request.dataWidth || request.height != request.dataHeight)
        return "data size differs from the texture's";
    // A cube map needs six square faces, while a 2D texture may have any positive number of
    // images.
    if (dimension == kTexDimCube ? request.imageCount != 6 || request.width != request.height : request.imageCount < 1)
        return "wrong image count";
    const int32_t fullChain = MipLevelCount3D(request.width, request.height, 1);
    if (request.mipCount < 1 || request.mipCount > fullChain)
        return "wrong mip count";
    // An exact match is required, since the upload and the conversion work from the size, format
    // and mip count and would otherwise disagree with the bytes that were read.
    if (request.imageSize != MipChainByteSize(request.width, request.height, request.format, request.mipCount))
        return "image size does not match the texture's size, format and mips";
    if (request.GetReadSize() > uint64_t(INT32_MAX))
        return "image data too large";
    // Only 2D requests convert; the copies they describe must fit their layout.
    if ((request.flags & kAsyncUploadConvert) != 0 && dimension == kTexDim2D &&
        (!IsPixelsRefLayoutValid(request.padded, request.imageCount) ||
         (request.rescaled.imageCount != 0 && !IsPixelsRefLayoutValid(request.rescaled, request.imageCount))))
        return "conversion copies do not match the texture";
    return nullptr;
}

void AsyncTextureUploader::ConvertJob(void* const userData)
{
    AsyncUploadRequest& request = *static_cast<AsyncUploadRequest*>(userData);
    // Describes the bytes just read as the conversion source. The destinations inside the request
    // already point into its ring space, set by StartReads before the read began.
    TexturePixelsRef source{};
    source.pixels = request.data;
    source.imageSize = request.imageSize;
    source.width = request.width;
    source.height = request.height;
    source.imageCount = request.imageCount;
    source.format = request.format;
    source.mipCount = request.mipCount;
    const uint32_t encoding = (request.flags >> kAsyncUploadEncodingShift) & kAsyncUploadEncodingMask;
    // Without a rescaled copy only the padded one is filled. UploadRequest repeats this test to
    // pick its source, so both have to stay the same.
    const bool rescale = encoding != uint32_t(Texture::kLightmapFormatNoRescale) && request.rescaled.pixels != nullptr;
    FillTextureUploadCopies(source, rescale ? &request.rescaled : nullptr, &request.padded);
}

void AsyncTextureUploader::Process(GfxDevice& device, const int timeSliceMilliseconds, const int bufferSizeMB)
{
    // Taken before the harvest, so time spent there, including a conversion run in place, counts
    // against the upload budget.
    const double start = MonotonicSeconds();
    // A slice of 4 ms gives 0.004 seconds; zero or a negative slice gives no uploads in this pass,
    // though reads are still harvested and started.
    const double budget = double(std::max(0, timeSliceMilliseconds)) / 1000.0;
    // Harvesting comes first so that reads just finished can be uploaded in the same pass, and
    // uploading comes before the last two steps because it frees the ring space they depend on.
    HarvestReads();
    UploadReady(device, budget, start);
    SizeRing(bufferSizeMB);
    StartReads();
}

void AsyncTextureUploader::HarvestReads()
{
    // Looks at each slot at most once per pass, going on from where the last pass stopped.
    for (int examined = 0; examined < kReadSlotCount; ++examined)
    {
        AsyncReadCommand& slot = m_Slots[m_InspectIndex];
        const int32_t status = slot.status.load(std::memory_order_acquire);
        // Stops at the first unfinished slot instead of skipping it, so a later read that finished
        // early waits for the one before it.
        if (status == kAsyncReadNotSubmitted || status == kAsyncReadInProgress)
            return;
        AsyncUploadRequest& request = *reinterpret_cast<AsyncUploadRequest*>(uintptr_t(slot.userValue));
        if (status == kAsyncReadDone)
        {
            if ((request.flags & kAsyncUploadConvert) != 0 && request.GetDimension() == kTexDim2D)
            {
                // The slot is looked at again in later passes while the job runs; the flag keeps
                // the conversion from being started twice.
                if (!request.jobScheduled)
                {
                    request.jobScheduled = true;
                    // With no worker threads the conversion runs here, as a scheduled job might
                    // find nobody to run it.
                    if (JobQueueExists() && GetJobQueueWorkerThreadCount() > 0)
                        ScheduleJob(request.fence, &AsyncTextureUploader::ConvertJob, &request);
                    else
                        ConvertJob(&request);
                }
                // Requests leave in read order: the ring is released in that order.
                if (!IsFenceDone(request.fence))
                    return;
            }
            // The slot is given back below, but the request keeps its ring space until UploadReady
            // is done with it.
            AtomicNode* const node = PopNode(*m_ReadyNodes);
            node->SetData(0, &request);
            m_Ready->Enqueue(node);
        }
        else
        {
            m_Ring.Release(request.reservedBytes);
            if (request.jobScheduled)
                SyncJobFence(request.fence);
            ConsolePrintf("async texture load: failed to load %s from %s\n", request.name.c_str(),
                          request.path.c_str());
            // A failed read also counts as finished. Callers waiting on the ticket are let go, and
            // the totals that SizeRing compares can still become equal.
            FinishRequest(request);
            ReleaseRequest(&request);
        }
        slot.userValue = 0;
        // Marks the slot free for StartReads, so the request must have been handed on by now.
        // Relaxed order is enough while the same thread harvests and fills the slots.
        slot.status.store(kAsyncReadNotSubmitted, std::memory_order_relaxed);
        m_InspectIndex = (m_InspectIndex + 1) % kReadSlotCount;
    }
}

bool AsyncTextureUploader::UploadRequest(GfxDevice& device, AsyncUploadRequest& request)
{
    const uint32_t flags = request.flags;
    const int dimension = request.GetDimension();
    // The low flag bits hold the number of mips to upload; 0 is treated as 1.
    const int mipCount = std::max(1, int(flags & kAsyncUploadMipCountMask));
    const int encoding = int((flags >> kAsyncUploadEncodingShift) & kAsyncUploadEncodingMask);
    const int colorSpace = int((flags >> kAsyncUploadColorSpaceShift) & kAsyncUploadColorSpaceMask);
    const bool hasMips = (flags & kAsyncUploadHasMipMaps) != 0;
    const int skipLevels = Texture::GetMasterTextureLimit();
    const auto setParams = [&](const TextureID texture, const TextureDimension textureDimension)
    {
        device.SetTextureParams(texture, textureDimension,
                                TextureFilterMode((flags >> kAsyncUploadFilterShift) & kAsyncUploadFilterMask),
                                TextureWrapMode((flags >> kAsyncUploadWrapShift) & kAsyncUploadWrapMask),
                                int((flags >> kAsyncUploadAnisoShift) & kAsyncUploadAnisoMask), request.mipBias,
                                hasMips, TextureColorSpace(colorSpace), kTexShadowSamplingNone);
    };
    const auto upload2D = [&](const TextureID texture, const TexturePixelsRef& pixels)
    {
        // Never uploads more levels than the pixels hold: 5 wanted and 3 present give 3.
        const int levels = std::min(mipCount, std::max(1, pixels.mipCount));
        return UploadTexture2DData(texture, pixels.pixels, size_t(pixels.imageSize), pixels.width, pixels.height,
                                   levels, pixels.format, request.uploadMode, colorSpace, encoding, skipLevels, device);
    };

    if (dimension == kTexDimCube)
    {
        // Takes both the size of all faces together and the size of a single one.
        const bool uploaded = UploadCubemapData(
            request.texture, request.data, size_t(request.GetReadSize()), size_t(request.imageSize), request.width,
            request.format, std::min(mipCount, request.mipCount), request.uploadMode, colorSpace, device);
        setParams(request.texture, kTexDimCube);
        return uploaded;
    }
    if (dimension != kTexDim2D)
        return false;
    if ((flags & kAsyncUploadConvert) == 0)
    {
        // Without conversion the bytes go to the device as they were read, straight from the ring.
        TexturePixelsRef read{};
        read.pixels = request.data;
        read.imageSize = request.imageSize;
        read.width = request.width;
        read.height = request.height;
        read.imageCount = request.imageCount;
        read.format = request.format;
        read.mipCount = request.mipCount;
        const bool uploaded = upload2D(request.texture, read);
        setParams(request.texture, kTexDim2D);
        return uploaded;
    }
    // The same choice as in ConvertJob: here the padded copy is the only one filled, so it goes to
    // the main texture.
    if (encoding == Texture::kLightmapFormatNoRescale || request.rescaled.pixels == nullptr)
        return upload2D(request.texture, request.padded);
    bool uploaded = upload2D(request.texture, request.rescaled);
    setParams(request.texture, kTexDim2D);
    if (flags & kAsyncUploadPaddedCopy)
    {
        // The upload stands to the left of the &&, so the second texture is filled even when the
        // first one failed.
        uploaded = upload2D(request.secondTexture, request.padded) && uploaded;
        setParams(request.secondTexture, kTexDim2D);
    }
    return uploaded;
}

void AsyncTextureUploader::UploadReady(GfxDevice& device, const double budgetSeconds, double startSeconds)
{
    double now = MonotonicSeconds();
    // Checked between uploads, not during one, so a large texture can overrun the budget. What
    // remains in the queue waits for the next pass.
    while (now - startSeconds < budgetSeconds)
    {
        AtomicNode* const node = m_Ready->Dequeue();
        if (node == nullptr)
            return;
        AsyncUploadRequest& request = *static_cast<AsyncUploadRequest*>(node->GetData(0));
        // The node only carried the pointer and can serve another request at once.
        m_ReadyNodes->Push(node);
        if (request.jobScheduled)
            SyncJobFence(request.fence);

        const bool uploaded = UploadRequest(device, request);
        if (request.ownedData != nullptr)
        {
            FreeWithLabel(request.ownedData, MemoryLabel::TempJobAlloc);
            request.ownedData = nullptr;
        }
        if (!uploaded)
            ErrorString("AsyncResourceUpload failed.");
        if (!request.name.empty())
            device.SetTextureName(request.texture, request.name.c_str());
        // The pixels lie in the ring, so their space is released only after the upload call has
        // returned. The ticket is finished next, and the request goes back to the pool last.
        m_Ring.Release(request.reservedBytes);
        FinishRequest(request);
        ReleaseRequest(&request);
        now = MonotonicSeconds();
    }
}

void AsyncTextureUploader::SizeRing(const int bufferSizeMB)
{
    // A read issued but not finished still has bytes in the ring, which therefore cannot be
    // replaced yet.
    if (m_ReadsIssued != m_Finished)
        return;
    uint32_t expected = m_ReadsIssued;
    // Equal totals mean that nothing is waiting, so the memory is given back and counting starts
    // again at 0. With 5 issued and 5 finished, a sixth submission makes the exchange fail. One
    // that arrives just after it counts from 0 and is not lost.
    if (m_Submitted.compare_exchange_strong(expected, 0, std::memory_order_acq_rel))
    {
        FreeRing();
        m_ConfiguredSize = 0;
        m_LargestRequest = 0;
        m_ReadsIssued = 0;
        m_Finished = 0;
        return;
    }
    // The ring must hold the largest request seen as well as the configured size: a setting of 4
    // MB and a request of 9 MB give 9 MB, rounded up to a capacity of 16 MB. It does not shrink
    // until the idle reset above.
    const uint64_t wanted = std::max(uint64_t(std::max(0, bufferSizeMB)) * kMegabyte, m_LargestRequest);
    m_LargestRequest = wanted;
    if (m_ConfiguredSize >= wanted)
        return;
    FreeRing();
    m_ConfiguredSize = wanted;
    m_HighWaterMark = std::max(m_HighWaterMark, wanted);
    m_Ring.capacity = NextPowerOfTwoSize(wanted);
    m_Ring.memory = static_cast<uint8_t*>(
        MallocWithLabel(size_t(m_Ring.capacity), 16, MemoryLabel::GfxDevice, 0, __FILE__, __LINE__));
    if (m_Ring.memory == nullptr)
        m_Ring.capacity = 0;
}

void AsyncTextureUploader::StartReads()
{
    // Without a ring of any size (a buffer size of 0) the waiting request is
    // still looked at, so that the next pass sizes the ring to it.
    if (m_Ring.memory == nullptr && m_ConfiguredSize != 0)
        return;
    for (;;)
    {
        // The request left over from an earlier pass goes first, so later ones cannot overtake it.
        AsyncUploadRequest* request = m_Parked;
        m_Parked = nullptr;
        if (request == nullptr)
        {
            AtomicNode* const node = m_Incoming->Dequeue();
            if (node == nullptr)
                return;
            request = static_cast<AsyncUploadRequest*>(node->GetData(0));
            m_IncomingNodes->Push(node);

            if (const char* const refusal = CheckRequestLayout(*request))
            {
                ErrorString(FormatString("async texture load: %s refused: %s", request->name.c_str(), refusal));
                // A refused request is counted as issued and finished although nothing was read;
                // otherwise the totals would never match the number submitted.
                ++m_ReadsIssued;
                FinishRequest(*request);
                ReleaseRequest(request);
                continue;
            }
        }

        const uint64_t need = GetByteNeed(*request);
        // Remembers a request that reaches or exceeds the configured size, so that SizeRing can
        // enlarge the ring once it is idle.
        if (need >= m_ConfiguredSize)
            m_LargestRequest = std::max(m_LargestRequest, need);
        uint64_t position = 0;
        AsyncReadCommand& slot = m_Slots[m_FillIndex];
        // Allocate stands last because it reserves space when it succeeds; with a busy slot that
        // space would be taken and not used.
        if (m_Ring.memory == nullptr || slot.status.load(std::memory_order_acquire) != kAsyncReadNotSubmitted ||
            !m_Ring.Allocate(need, position))
        {
            // Kept for the next pass, when uploads may have freed space or a slot. Requests behind
            // it wait as well.
            m_Parked = request;
            return;
        }

        request->reservedBytes = need;
        request->data = m_Ring.memory + position;
        // The copies follow the read bytes and their tail: rescaled first if there is one, then
        // padded.
        uint8_t* next = request->data + request->GetReadSize() + GetTexturePixelTailBytes(request->format);
        if ((request->flags & kAsyncUploadConvert) != 0 && request->GetDimension() == kTexDim2D)
        {
            if (request->rescaled.imageCount != 0)
            {
                request->rescaled.pixels = next;
                next += PixelsRefBytes(request->rescaled);
            }
            request->padded.pixels = next;
        }
        slot.path = request->path;
        slot.offset = request->fileOffset;
        slot.size = request->GetReadSize();
        slot.buffer = request->data;
        slot.kind = kAsyncReadKindRead;
        slot.userValue = reinterpret_cast<uintptr_t>(request);
        // The slot has to be complete before this call, since the read may begin at once.
        AsyncReadRequest(slot);
        ++m_ReadsIssued;
        m_FillIndex = (m_FillIndex + 1) % kReadSlotCount;
    }
}

// --- Process-wide instance and its installation

AsyncTextureUploader* GetAsyncTextureUploader()
{
    return gAsyncTextureUploader;
}

void CreateAsyncTextureUploader()
{
    // A second call keeps the existing uploader and installs the hooks again.
    if (gAsyncTextureUploader == nullptr)
        gAsyncTextureUploader = NewWithLabel<AsyncTextureUploader>(MemoryLabel::GfxDevice);
    SetAsyncTextureUploadHooks(AsyncTextureUploadHooks{&ProcessWithUploader, &IsUploadRequestDone});
}

void DestroyAsyncTextureUploader()
{
    // The hooks go first, so the device can no longer reach the uploader through them while it is
    // being deleted.
    SetAsyncTextureUploadHooks(AsyncTextureUploadHooks{});
    DeleteWithLabel(gAsyncTextureUploader, MemoryLabel::GfxDevice);
    gAsyncTextureUploader = nullptr;
}

void ProcessAsyncTextureUploadsWithSettings(const int timeSliceMilliseconds, const int bufferSizeMB)
{
    // Stored even when there is no device, so the getter reports the latest setting.
    gAsyncUploadBufferSizeMB = bufferSizeMB;
    if (IsGfxDeviceAvailable())
        GetGfxDevice().ProcessAsyncTextureUploads(timeSliceMilliseconds, bufferSizeMB);
}

int GetAsyncUploadBufferSizeMB()
{
    return gAsyncUploadBufferSizeMB;
}

bool StartAsyncUploadIfTexture2D(Object& object, AsyncUploadTicket& ticket)
{
    if (!object.IsDerivedFromClass(Texture2D::kClassID))
        return false;
    ticket = static_cast<Texture2D&>(object).GetAsyncUploadHandle();
    // A texture without an upload to wait for gives a null request, which is reported as not
    // started.
    return ticket.request != nullptr;
}

bool StartAsyncUploadHandleIfTexture2D(Object& object, uint64_t& handle, uint64_t& ticket)
{
    AsyncUploadTicket started{};
    if (!StartAsyncUploadIfTexture2D(object, started))
        return false;
    // Passes the request pointer as a plain integer, for callers that do not know its type. Both
    // outputs stay untouched when no upload was started.
    handle = reinterpret_cast<uintptr_t>(started.request);
    ticket = started.ticket;
    return true;
}

bool IsAsyncUploadHandleDone(const uint64_t handle, const uint64_t ticket)
{
    // Turns the pair from StartAsyncUploadHandleIfTexture2D back into a pointer and a 32-bit
    // ticket.
    return AsyncTextureUploader::IsRequestDone(reinterpret_cast<const AsyncUploadRequest*>(uintptr_t(handle)),
                                               uint32_t(ticket));
}

void RegisterAsyncTextureUploaderInitCleanup()
{
    RegisterInitCleanupCallbacks(&CreateUploaderCallback, &DestroyUploaderCallback, 0, nullptr);
}
