#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Backends/GLES/GLEnumTablesGLES.h"

class BufferPoolGLES;
class GLCallLayerGLES;

// Usage kinds of a DataBufferGLES: vertex data 0-2 (static, dynamic,
// stream), 3 static copy, index data 4-6, 7 static, 8 uniform blocks and
// compute constants, 9-10 compute buffers.
enum DataBufferUsageGLES : uint32_t
{
    kDataBufferStaticVertices = 0,
    kDataBufferDynamicVertices = 1,
    kDataBufferStreamVertices = 2,
    kDataBufferStaticCopy = 3,
    kDataBufferStaticIndices = 4,
    kDataBufferDynamicIndices = 5,
    kDataBufferStreamIndices = 6,
    kDataBufferStatic = 7,
    kDataBufferUniforms = 8,
    kDataBufferCompute = 9,
    kDataBufferComputeCounter = 10,
    kDataBufferUsageCount = 11,
};

// One GL buffer of the GLES backend, handed out and recycled by the buffer
// pool. Frames are the pool's frame numbers: the buffer is in flight while
// the GPU may still read it (last use at or before the current frame and
// after the last frame the GPU is known to have finished).
class DataBufferGLES
{
public:
    // With clear, storage of the size is allocated at once and zeroed.
    DataBufferGLES(BufferPoolGLES& pool, size_t size, uint32_t usage, bool clear);
    // Deletes the GL buffer.
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    // Storage of the size (orphaning old storage), filled from data when given.
    void Allocate(size_t size, const void* data);
    void EnsureSize(size_t size);
    // Writes [offset, offset + size); a region past the allocated storage is
    // refused with a log. Allocates first when needed.
    void Upload(size_t offset, size_t size, const void* data);
    void MarkWritten();
    void* Map(size_t offset, size_t size, uint32_t access);
    void FlushMapped(size_t offset, size_t size);
    void Unmap();
    void CopyFrom(const DataBufferGLES& source, size_t sourceOffset, size_t destinationOffset, size_t size);
    // A draw or dispatch reads the buffer this frame.
    void RecordUse();
    bool IsInFlight() const;
    // Hands the buffer back to its pool; the caller must not use it again.
    void Release();

    uint32_t GetGLBuffer() const { return m_Buffer; }
    size_t GetSize() const { return m_Size; }
    uint32_t GetUsage() const { return m_Usage; }
    uint32_t GetGLUsage() const { return m_GLUsage; }
    GLBufferTarget GetTarget() const { return m_Target; }
    bool IsAllocated() const { return m_Allocated; }
    uint32_t GetLastUseFrame() const { return m_LastUseFrame; }
    uint32_t GetLastWriteFrame() const { return m_LastWriteFrame; }

private:
    friend class BufferPoolGLES;

    GLCallLayerGLES& CallLayer() const;

    BufferPoolGLES& m_Pool;
    uint32_t m_Buffer = 0;
    size_t m_Size = 0;
    uint32_t m_Usage = 0;
    uint32_t m_GLUsage = 0;
    GLBufferTarget m_Target = kGLBufferArray;
    bool m_Allocated = false;
    bool m_ReadOnlyMapping = false;
    uint32_t m_AllocationFrame = 0;
    uint32_t m_LastWriteFrame = 0;
    uint32_t m_LastUseFrame = 0;
};

// Recycles GL buffers: a returned buffer waits until the GPU has finished the
// frame of its last use (fences where the GL has sync objects, otherwise four
// frames), then serves requests of a size up to 1.5 times smaller; buffers
// idle for long are freed every tenth frame. One per process, GL thread only.
class BufferPoolGLES
{
public:
    explicit BufferPoolGLES(GLCallLayerGLES& callLayer);
    ~BufferPoolGLES();
    BufferPoolGLES(const BufferPoolGLES&) = delete;
    BufferPoolGLES& operator=(const BufferPoolGLES&) = delete;

    // A free buffer of the usage holding at least size bytes and less than
    // size * 3 / 2, else a new one. With clear its storage is zeroed.
    DataBufferGLES* Acquire(size_t size, uint32_t usage, bool clear);
    void Return(DataBufferGLES* buffer);
    // Called at the device's frame end: reads the fences, starts the next
    // frame, frees what became reusable and evicts idle buffers.
    void EndFrame();
    // After a lost context: the GL objects are gone, every buffer is freed
    // without GL calls.
    void DropAll();

    uint32_t GetCurrentFrame() const { return m_CurrentFrame; }
    uint32_t GetCompletedFrame() const { return m_CompletedFrame; }
    size_t GetFreeCount() const;
    size_t GetInFlightCount() const { return m_InFlight.size(); }
    GLCallLayerGLES& GetCallLayer() const { return m_CallLayer; }

private:
    struct Fence
    {
        void* sync;
        uint32_t frame;
    };
    struct FreeEntry
    {
        size_t size;
        DataBufferGLES* buffer;
    };
    // Ordered by size, equal sizes in insertion order: an ordered multimap
    // kept in one array, so that taking and returning allocate nothing.
    using FreeList = dynamic_array<FreeEntry>;

    void InsertFree(DataBufferGLES* buffer);
    void ReadFences();
    void Evict();
    void FreeEverything(bool deleteGLObjects);

    GLCallLayerGLES& m_CallLayer;
    uint32_t m_CurrentFrame = 4;
    uint32_t m_CompletedFrame = 0;
    dynamic_array<DataBufferGLES*> m_InFlight;
    FreeList m_Free[kDataBufferUsageCount] = {
        FreeList(MemoryLabel::GfxDevice), FreeList(MemoryLabel::GfxDevice), FreeList(MemoryLabel::GfxDevice),
        FreeList(MemoryLabel::GfxDevice), FreeList(MemoryLabel::GfxDevice), FreeList(MemoryLabel::GfxDevice),
        FreeList(MemoryLabel::GfxDevice), FreeList(MemoryLabel::GfxDevice), FreeList(MemoryLabel::GfxDevice),
        FreeList(MemoryLabel::GfxDevice), FreeList(MemoryLabel::GfxDevice)};
    std::deque<Fence, STLLabelAllocator<Fence, MemoryLabel::GfxDevice>> m_Fences;
};

// The process-wide pool, created on first use with the current call layer.
BufferPoolGLES& GetBufferPoolGLES();
// At device destruction: every pooled buffer is deleted, then the pool.
void DestroyBufferPoolGLES();
