/*
 * Implements GL buffers whose storage is created lazily, and the pool that recycles them by usage
 * and size. Acquire takes a buffer from a free list or makes one, the caller fills it and calls
 * RecordUse for frames that read it, and Release passes it to Return, which parks it while it is
 * in flight. EndFrame drives the rest: it advances the completed and current frame numbers, moves
 * finished buffers to the free lists and periodically evicts idle ones. In-flight decisions rest
 * on those two numbers, so a read without RecordUse goes unnoticed.
 */
#include "Runtime/Graphics/Backends/GLES/DataBufferGLES.h"

#include <algorithm>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// Touched only on the GL thread.
BufferPoolGLES* gBufferPoolGLES = nullptr;

// Per usage: the GL usage hint and the target data operations bind to.
// Targets are decided per buffer from the capabilities.
uint32_t DataBufferGLUsage(const uint32_t usage)
{
    switch (usage)
    {
    case kDataBufferStaticVertices:
    case kDataBufferStaticIndices:
    case kDataBufferStatic:
        return GL_STATIC_DRAW;
    case kDataBufferDynamicVertices:
    case kDataBufferDynamicIndices:
        return GL_DYNAMIC_DRAW;
    case kDataBufferStreamVertices:
    case kDataBufferStreamIndices:
        return GL_STREAM_DRAW;
    case kDataBufferStaticCopy:
        return GL_STATIC_COPY;
    // Uniform and compute usages end up here, as does an invalid usage that the constructor has
    // only logged.
    default:
        return GL_DYNAMIC_DRAW;
    }
}

GLBufferTarget DataBufferTarget(const uint32_t usage, const GraphicsCapsGLES& gles)
{
    // Binding to the copy-write target leaves the vertex and index bindings of draws alone,
    // whereas the element array binding is part of the bound vertex array's state.
    const GLBufferTarget copyOr = gles.hasCopyBuffer ? kGLBufferCopyWrite : kGLBufferArray;
    if (usage <= kDataBufferStreamVertices)
        return gles.useMaliWorkarounds ? kGLBufferArray : copyOr;
    // The range tests depend on the enum's order: vertex usages are 0 to 2 and index usages 4 to
    // 6. Static copy, 3, lies between them and falls through to copyOr.
    if (usage >= kDataBufferStaticIndices && usage <= kDataBufferStreamIndices)
        return gles.useMaliWorkarounds ? kGLBufferElementArray
                                       : (gles.hasCopyBuffer ? kGLBufferCopyWrite : kGLBufferElementArray);
    return copyOr;
}

// Idle frames plus a size bonus: large buffers go after 9 idle frames,
// small ones after 59.
constexpr float kEvictionScore = 59.0f;
// About one point per 6,000 bytes: 60,000 bytes weigh as much as ten idle frames, and the limit of
// 50 is reached near 300,000 bytes.
constexpr float kEvictionSizeWeight = 0.00016666666f;
constexpr float kEvictionSizeBonusLimit = 50.0f;
// Scores are looked at only on frame numbers divisible by this, so a buffer can outstay its score
// by up to nine frames.
constexpr uint32_t kEvictionPeriod = 10;
} // namespace

DataBufferGLES::DataBufferGLES(BufferPoolGLES& pool, const size_t size, const uint32_t usage, const bool clear)
    : m_Pool(pool), m_Size(size), m_Usage(usage)
{
    if (usage >= kDataBufferUsageCount)
        ConsolePrintf("ERROR: Invalid DataBufferGLES usage: %d", static_cast<int>(usage));
    m_GLUsage = DataBufferGLUsage(usage);
    m_Target = DataBufferTarget(usage, GetGraphicsCaps().gles);
    // Without clear no GL object exists yet; the first Allocate, called directly or through
    // EnsureSize, Upload, Map or CopyFrom, creates it.
    if (!clear)
        return;
    Allocate(size, nullptr);
    // A 64-byte buffer can take the whole-buffer clear, while a 66-byte one goes through the range
    // clear.
    if (GetGraphicsCaps().gles.hasClearBufferObject && size % 4 == 0)
        CallLayer().ClearBuffer(m_Buffer, m_Target);
    else
        CallLayer().ClearBufferSubData(m_Buffer, m_Target, 0, size);
}

DataBufferGLES::~DataBufferGLES()
{
    // The name is 0 when storage was never made, and also when FreeEverything has zeroed it to
    // keep this destructor from calling GL.
    if (m_Buffer != 0)
        CallLayer().DeleteBuffer(m_Buffer);
}

GLCallLayerGLES& DataBufferGLES::CallLayer() const
{
    return m_Pool.GetCallLayer();
}

void DataBufferGLES::Allocate(const size_t size, const void* const data)
{
    GLCallLayerGLES& layer = CallLayer();
    // Both 0 and kNone mean that there is no GL object. An existing one keeps its name and gets
    // new storage, so its old contents are lost.
    if (m_Buffer != 0 && m_Buffer != GLCallLayerGLES::kNone)
        layer.BufferData(m_Buffer, m_Target, size, data, m_GLUsage);
    else
        m_Buffer = layer.CreateBuffer(m_Target, size, data, m_GLUsage);
    m_Size = size;
    m_AllocationFrame = m_Pool.GetCurrentFrame();
    m_Allocated = true;
}

// Never shrinks allocated storage. Growing goes through Allocate without data, so the caller has
// to write the contents again.
void DataBufferGLES::EnsureSize(const size_t size)
{
    if (m_Allocated && size <= m_Size)
        return;
    Allocate(size, nullptr);
}

void DataBufferGLES::Upload(const size_t offset, const size_t size, const void* const data)
{
    if (!m_Allocated)
    {
        // A first write that covers the whole buffer creates and fills the storage in one call; a
        // partial one needs the full storage first.
        if (offset == 0 && size == m_Size)
        {
            Allocate(size, data);
            return;
        }
        Allocate(m_Size, nullptr);
    }
    // Written without offset + size, which could overflow: with 256 bytes of storage, 100 bytes at
    // 200 are refused because only 56 remain.
    if (offset > m_Size || size > m_Size - offset)
    {
        ErrorString(FormatString("OpenGL ES: buffer upload of %zu bytes at %zu past its %zu bytes; refused", size,
                                 offset, m_Size));
        return;
    }
    if (data != nullptr)
        CallLayer().BufferSubData(m_Buffer, m_Target, offset, size, data);
    m_LastWriteFrame = m_Pool.GetCurrentFrame();
}

void DataBufferGLES::MarkWritten()
{
    m_LastWriteFrame = m_Pool.GetCurrentFrame();
}

void* DataBufferGLES::Map(const size_t offset, const size_t size, const uint32_t access)
{
    if (!m_Allocated)
        Allocate(m_Size, nullptr);
    if (offset > m_Size || size > m_Size - offset)
    {
        ErrorString(FormatString("OpenGL ES: buffer mapping of %zu bytes at %zu past its %zu bytes; refused", size,
                                 offset, m_Size));
        return nullptr;
    }
    // Remembered for Unmap, so that a mapping made only for reading does not move the last write
    // frame.
    m_ReadOnlyMapping = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return CallLayer().MapBufferRange(m_Buffer, m_Target, offset, size, access);
}

void DataBufferGLES::FlushMapped(const size_t offset, const size_t size)
{
    if (GetGraphicsCaps().gles.hasMapBufferRange)
        CallLayer().FlushMappedBufferRange(m_Buffer, m_Target, offset, size);
}

void DataBufferGLES::Unmap()
{
    CallLayer().UnmapBuffer(m_Buffer, m_Target);
    if (!m_ReadOnlyMapping)
        m_LastWriteFrame = m_Pool.GetCurrentFrame();
}

// The source needs storage already, as only the destination is allocated here. Neither range is
// checked before the call layer gets it, so callers must keep both within their buffers.
void DataBufferGLES::CopyFrom(const DataBufferGLES& source, const size_t sourceOffset, const size_t destinationOffset,
                              const size_t size)
{
    if (!m_Allocated)
        Allocate(m_Size, nullptr);
    CallLayer().CopyBufferSubData(source.m_Buffer, m_Buffer, sourceOffset, destinationOffset, size);
    m_LastWriteFrame = m_Pool.GetCurrentFrame();
}

void DataBufferGLES::RecordUse()
{
    m_LastUseFrame = m_Pool.GetCurrentFrame();
}

bool DataBufferGLES::IsInFlight() const
{
    // With current frame 10 and completed frame 7, a last use in frame 8 is in flight and one in
    // frame 7 is not. A buffer never used has frame 0, which is never above the completed frame.
    return m_LastUseFrame <= m_Pool.GetCurrentFrame() && m_Pool.GetCompletedFrame() < m_LastUseFrame;
}

void DataBufferGLES::Release()
{
    m_Pool.Return(this);
}

BufferPoolGLES::BufferPoolGLES(GLCallLayerGLES& callLayer) : m_CallLayer(callLayer), m_InFlight(MemoryLabel::GfxDevice)
{
}

BufferPoolGLES::~BufferPoolGLES()
{
    FreeEverything(true);
}

DataBufferGLES* BufferPoolGLES::Acquire(const size_t size, const uint32_t usage, const bool clear)
{
    if (usage < kDataBufferUsageCount)
    {
        FreeList& list = m_Free[usage];
        // lower_bound finds the smallest buffer that is big enough. A request for 100 bytes
        // accepts up to 149; for 1 byte the limit is 3 / 2 = 1, so a new buffer is made.
        const auto found =
            std::lower_bound(list.begin(), list.end(), size,
                             [](const FreeEntry& entry, const size_t wanted) { return entry.size < wanted; });
        if (found != list.end() && found->size < (3 * size) / 2)
        {
            DataBufferGLES* const buffer = found->buffer;
            list.erase(found);
            if (clear)
            {
                // A buffer can come back to the pool without ever having had storage, and the
                // clear needs some.
                if (!buffer->m_Allocated)
                    buffer->Allocate(buffer->m_Size, nullptr);
                m_CallLayer.ClearBufferSubData(buffer->m_Buffer, buffer->m_Target, 0, buffer->m_Size);
            }
            return buffer;
        }
    }
    return NewWithLabel<DataBufferGLES>(MemoryLabel::GfxDevice, *this, size, usage, clear);
}

void BufferPoolGLES::InsertFree(DataBufferGLES* const buffer)
{
    if (buffer->m_Usage < kDataBufferUsageCount)
    {
        FreeList& list = m_Free[buffer->m_Usage];
        const size_t size = buffer->m_Size;
        // Inserting after equal sizes, while Acquire takes the first of them, reuses the one
        // returned earliest. The entry copies the size, so a buffer must not be resized while it
        // is listed.
        const auto after =
            std::upper_bound(list.begin(), list.end(), size,
                             [](const size_t wanted, const FreeEntry& entry) { return wanted < entry.size; });
        list.insert(after, FreeEntry{size, buffer});
    }
    else
        DeleteWithLabel(buffer, MemoryLabel::GfxDevice);
}

void BufferPoolGLES::Return(DataBufferGLES* const buffer)
{
    if (buffer == nullptr)
        return;
    if (buffer->IsInFlight())
        m_InFlight.push_back(buffer);
    else
        InsertFree(buffer);
}

void BufferPoolGLES::ReadFences()
{
    const GLFunctionsGLES& gl = m_CallLayer.gl;
    // The fences are queued in frame order, so the first unfinished one ends the search. The zero
    // timeout makes this a poll that does not wait for the GPU.
    while (!m_Fences.empty())
    {
        const Fence& fence = m_Fences.front();
        const GLenum result = gl.glClientWaitSync(static_cast<GLsync>(fence.sync), 0, 0);
        if (result != GL_ALREADY_SIGNALED && result != GL_CONDITION_SATISFIED)
            break;
        // fence refers into the deque, so its frame and sync have to be used before pop_front.
        m_CompletedFrame = fence.frame;
        gl.glDeleteSync(static_cast<GLsync>(fence.sync));
        m_Fences.pop_front();
    }
    // Marks the frame now ending, which is why EndFrame calls this before advancing
    // m_CurrentFrame. It is first polled at the next frame end.
    m_Fences.push_back(Fence{gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), m_CurrentFrame});
}

void BufferPoolGLES::EndFrame()
{
    // Without fences both numbers advance together from 0 and 4: a buffer used in frame 4 becomes
    // free when the completed frame reaches 4 and the current one 8.
    if (GetGraphicsCaps().gles.isES3OrDesktop && m_CallLayer.gl.glFenceSync != nullptr)
        ReadFences();
    else
        ++m_CompletedFrame;
    ++m_CurrentFrame;

    for (size_t i = 0; i < m_InFlight.size();)
    {
        DataBufferGLES* const buffer = m_InFlight[i];
        if (buffer->IsInFlight())
        {
            ++i;
            continue;
        }
        // The last element fills the gap and i stays put, so the moved buffer is tested next.
        m_InFlight[i] = m_InFlight.back();
        m_InFlight.pop_back();
        InsertFree(buffer);
    }

    if (m_CurrentFrame % kEvictionPeriod == 0)
        Evict();
}

void BufferPoolGLES::Evict()
{
    for (FreeList& list : m_Free)
    {
        size_t kept = 0;
        for (const FreeEntry& entry : list)
        {
            DataBufferGLES* const buffer = entry.buffer;
            // At frame 100, with a last use in frame 90, a 300,000-byte buffer scores 10 + 50 and
            // goes, while a 6,000-byte one scores 10 + 1 and stays.
            const float idle = static_cast<float>(m_CurrentFrame - buffer->m_LastUseFrame);
            const float bonus =
                std::min(static_cast<float>(buffer->m_Size) * kEvictionSizeWeight, kEvictionSizeBonusLimit);
            // Kept entries are moved down within the same array; kept never passes the read
            // position, and the size order that Acquire's search needs survives.
            if (idle + bonus >= kEvictionScore && !buffer->IsInFlight())
                DeleteWithLabel(buffer, MemoryLabel::GfxDevice);
            else
                list[kept++] = entry;
        }
        list.resize_uninitialized(kept);
    }
}

void BufferPoolGLES::DropAll()
{
    FreeEverything(false);
}

// Reaches only buffers in the pool's own lists. Those still held by callers refer to this pool, so
// they have to be released before it is destroyed.
void BufferPoolGLES::FreeEverything(const bool deleteGLObjects)
{
    const auto release = [deleteGLObjects](DataBufferGLES* const buffer)
    {
        if (!deleteGLObjects)
            buffer->m_Buffer = 0;
        DeleteWithLabel(buffer, MemoryLabel::GfxDevice);
    };
    for (DataBufferGLES* const buffer : m_InFlight)
        release(buffer);
    m_InFlight.clear();
    for (FreeList& list : m_Free)
    {
        for (const FreeEntry& entry : list)
            release(entry.buffer);
        list.clear();
    }
    if (deleteGLObjects && m_CallLayer.gl.glDeleteSync != nullptr)
    {
        for (const Fence& fence : m_Fences)
            m_CallLayer.gl.glDeleteSync(static_cast<GLsync>(fence.sync));
    }
    m_Fences.clear();
}

size_t BufferPoolGLES::GetFreeCount() const
{
    size_t count = 0;
    for (const FreeList& list : m_Free)
        count += list.size();
    return count;
}

BufferPoolGLES& GetBufferPoolGLES()
{
    // The first call needs a current call layer, which is dereferenced here; the pool keeps that
    // reference for its whole life.
    if (gBufferPoolGLES == nullptr)
        gBufferPoolGLES = NewWithLabel<BufferPoolGLES>(MemoryLabel::GfxDevice, *GetCurrentGLCallLayer());
    return *gBufferPoolGLES;
}

void DestroyBufferPoolGLES()
{
    DeleteWithLabel(gBufferPoolGLES, MemoryLabel::GfxDevice);
    // Cleared so that a later GetBufferPoolGLES makes a new pool instead of returning the deleted
    // one.
    gBufferPoolGLES = nullptr;
}
