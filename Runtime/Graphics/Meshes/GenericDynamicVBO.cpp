/*
 * Hands out short-lived vertex and index space, one chunk at a time. GetChunk reserves room for
 * the maxima and opens the device writes, the caller fills the memory, ReleaseChunk closes the
 * writes with the counts really used, and DrawChunk turns the chunk's record into device draw
 * ranges. The cursors move only on release, so a chunk has to be released before the same pool
 * reserves the next one. Records, frame number and id counters are shared by the pools of the
 * process, while buffers and cursors belong to one pool. EndPlayerFrame advances the frame number
 * first and BeginFrame then recycles the space.
 */
#include "Runtime/Graphics/Meshes/GenericDynamicVBO.h"

#include <atomic>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Device/DrawableMesh.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"

namespace
{
// Up to this many draw ranges are converted on the stack.
constexpr int kRangesOnStack = 70;
constexpr int kOffThreadTable = 2;

// Handles carry only its low 31 bits, because the top bit of a stamp marks off-thread handles.
uint32_t gFrameNumber = 0;
// Restarts at 0 each frame, so that an id can index a record table directly; the frame stamp tells
// equal ids of different frames apart.
std::atomic<uint32_t> gMainThreadChunkCounter{0};
uint32_t gOffThreadChunkCounter = 0;

// Tables 0 and 1: main-thread handles by frame parity; 2: off-thread handles.
dynamic_array<DynamicVBOChunkRecord>* RecordTables()
{
    static dynamic_array<DynamicVBOChunkRecord> tables[3] = {
        dynamic_array<DynamicVBOChunkRecord>(MemoryLabel::Renderer),
        dynamic_array<DynamicVBOChunkRecord>(MemoryLabel::Renderer),
        dynamic_array<DynamicVBOChunkRecord>(MemoryLabel::Renderer)};
    return tables;
}

// The tag is tested before the parity, since the stamp 0x80000000 has an even low bit and would
// otherwise land in table 0. Frame 7 goes to table 1, frame 8 to table 0.
dynamic_array<DynamicVBOChunkRecord>& RecordTableOf(const DynamicVBOChunkHandle& handle)
{
    if ((handle.frameStamp & GenericDynamicVBO::kOffThreadTag) != 0)
        return RecordTables()[kOffThreadTable];
    return RecordTables()[handle.frameStamp & 1u];
}

bool QuadsAreEmulated()
{
    return !GetGraphicsCaps().hasNativeQuad;
}

// Gives the smallest power of two that is not below the value: 1 for 0, 4096 for 4096, 8192 for
// 4097. The value must not exceed 2^63, or the shift would reach zero and the loop would not end.
uint64_t NextPowerOfTwo(const uint64_t value)
{
    uint64_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

DynamicVBO* CreateGenericDynamicVBOForDevice(GfxDevice& device, const int32_t bufferMode,
                                             const uint32_t minVertexBufferSize, const uint32_t minIndexBufferSize)
{
    return NewWithLabel<GenericDynamicVBO>(MemoryLabel::GfxDevice, device, bufferMode, minVertexBufferSize,
                                           minIndexBufferSize);
}
} // namespace

// The destination needs room for count / 4 * 6 indices. A count of 10 without a source writes 12
// of them, 0 1 2 0 2 3 and 4 5 6 4 6 7, and ignores the last two vertices.
uint16_t* WriteQuadIndices(uint16_t* destination, const uint16_t* const source, const uint32_t count)
{
    const uint32_t quads = count / 4;
    for (uint32_t q = 0; q < quads; ++q)
    {
        uint16_t a, b, c, d;
        if (source != nullptr)
        {
            a = source[4 * q];
            b = source[4 * q + 1];
            c = source[4 * q + 2];
            d = source[4 * q + 3];
        }
        else
        {
            a = static_cast<uint16_t>(4 * q);
            b = static_cast<uint16_t>(4 * q + 1);
            c = static_cast<uint16_t>(4 * q + 2);
            d = static_cast<uint16_t>(4 * q + 3);
        }
        *destination++ = a;
        *destination++ = b;
        *destination++ = c;
        *destination++ = a;
        *destination++ = c;
        *destination++ = d;
    }
    return destination;
}

void GenericDynamicVBO::RegisterFactory()
{
    SetGenericDynamicVBOFactory(&CreateGenericDynamicVBOForDevice);
}

void GenericDynamicVBO::EndPlayerFrame(unsigned)
{
    const uint32_t finished = AdvanceFrame();
    // The frame number advances even without a device. The cut to 16 bits keeps the lowest bit,
    // which is all BeginFrame needs to find the table.
    if (IsGfxDeviceAvailable())
        GetGfxDevice().SetDynamicVBOFrameIndex(static_cast<uint16_t>(finished));
}

// The constructing thread decides for the pool's whole life which kind of handle it issues.
GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, const int32_t bufferMode, const uint32_t minVertexBufferSize,
                                     const uint32_t minIndexBufferSize)
    : m_Device(device), m_BufferMode(bufferMode), m_Vertex(minVertexBufferSize), m_Index(minIndexBufferSize),
      m_QuadScratch(MemoryLabel::TempAlloc), m_OffThread(!Thread::CurrentThreadIsMainThread())
{
    for (int i = 0; i < 3; ++i)
        RecordTables()[i].reserve(64);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    for (BufferList* list : {&m_Vertex, &m_Index})
        for (const SizedBuffer& entry : list->buffers)
            m_Device.DeleteBuffer(entry.buffer);
    for (int i = 0; i < 3; ++i)
        RecordTables()[i].clear_dealloc();
}

uint32_t GenericDynamicVBO::AdvanceFrame()
{
    // Ids may start over because the new frame number sends their records to the table of the
    // other parity and makes the old handles fail IsHandleValid.
    gMainThreadChunkCounter.store(0);
    return gFrameNumber++;
}

uint32_t GenericDynamicVBO::GetFrameNumber()
{
    return gFrameNumber;
}

// The id is also the index into the table that the stamp selects. The third main-thread handle of
// frame 5 is id 2 with stamp 5, the third off-thread one id 2 with stamp 0x80000000.
DynamicVBOChunkHandle GenericDynamicVBO::NewChunkHandle()
{
    DynamicVBOChunkHandle handle;
    if (m_OffThread)
    {
        handle.chunkID = gOffThreadChunkCounter++;
        handle.frameStamp = kOffThreadTag;
    }
    else
    {
        handle.chunkID = gMainThreadChunkCounter.fetch_add(1);
        handle.frameStamp = gFrameNumber & 0x7FFFFFFFu;
    }
    return handle;
}

bool GenericDynamicVBO::IsHandleValid(const DynamicVBOChunkHandle& handle) const
{
    if (handle.chunkID == kNoChunk)
        return false;
    // Off-thread handles carry no frame number to compare, so having an id is enough for them.
    if (m_OffThread || (handle.frameStamp & kOffThreadTag) != 0)
        return true;
    return (handle.frameStamp & 0x7FFFFFFFu) == (gFrameNumber & 0x7FFFFFFFu);
}

// The pointer leads into the table's storage and dies when a later call grows the table, so fetch
// the record again after any call that may create one.
DynamicVBOChunkRecord* GenericDynamicVBO::GetChunkRecord(const DynamicVBOChunkHandle& handle, const bool create)
{
    dynamic_array<DynamicVBOChunkRecord>& table = RecordTableOf(handle);
    if (handle.chunkID >= table.size())
    {
        if (!create)
            return nullptr;
        const size_t wanted = size_t(handle.chunkID) + 1;
        // At least doubling keeps a frame with many chunks from moving the table for each of them:
        // with 64 records in a capacity of 64, id 64 wants 65 and reserves 128.
        if (wanted > table.capacity())
            table.reserve(wanted < 2 * table.capacity() ? 2 * table.capacity() : wanted);
        table.resize_initialized(wanted, DynamicVBOChunkRecord());
    }
    return &table[handle.chunkID];
}

bool GenericDynamicVBO::GetChunk(const uint32_t stride, const uint32_t maxVertices, const uint32_t maxIndices,
                                 const GfxPrimitiveType topology, DynamicVBOChunkHandle& handle)
{
    // A handle that is still valid keeps its id, so a caller can refill the same chunk within the
    // frame.
    if (!IsHandleValid(handle))
        handle = NewChunkHandle();
    DynamicVBOChunkRecord& record = *GetChunkRecord(handle, true);
    // A reused handle must not keep the buffers, offsets or converted topology of its earlier use.
    record = DynamicVBOChunkRecord();
    record.indexed = maxIndices != 0;
    record.stride = stride;
    record.vertexCount = maxVertices;
    record.indexCount = maxIndices;
    record.topology = topology;
    handle.vertexData = nullptr;
    handle.indexData = nullptr;

    // In 64 bits: a chunk beyond 4 GB is refused rather than wrapped.
    const uint64_t vertexBytes = uint64_t(stride) * maxVertices;
    uint64_t indexBytes = 2 * uint64_t(maxIndices);
    // The limit also lets CommitChunk work in 32 bits, as long as the written counts stay within
    // the maxima. A stride of 64 with 67108864 vertices is exactly 4 GB and is refused.
    bool ok = vertexBytes <= 0xFFFFFFFFu && indexBytes <= 0xFFFFFFFFu;

    if (ok && topology == kPrimitiveQuads && QuadsAreEmulated())
    {
        // The caller's quad indices go to processor memory; the chunk's real
        // index space is taken when the quads are converted.
        m_QuadScratch.resize_uninitialized(maxIndices);
        handle.indexData = m_QuadScratch.data();
        // Zero makes the index step below skip device space and leave the scratch pointer in the
        // handle.
        indexBytes = 0;
        ok = maxIndices == 0 || m_QuadScratch.data() != nullptr;
    }
    if (ok && vertexBytes != 0)
    {
        handle.vertexData = AllocateSpace(m_Vertex, true, vertexBytes, handle);
        ok = handle.vertexData != nullptr;
    }
    if (ok && indexBytes != 0)
    {
        handle.indexData = AllocateSpace(m_Index, false, indexBytes, handle);
        ok = handle.indexData != nullptr;
    }
    if (ok)
        return true;
    // Committed empty: a later DrawChunk of the handle draws nothing.
    DynamicVBOChunkRecord& failed = *GetChunkRecord(handle, false);
    failed.vertexCount = 0;
    failed.indexCount = 0;
    // When the index space fails after the vertex space was opened, the vertex write is still
    // pending. Committing zero counts ends it and leaves the cursors where they are.
    CommitChunk(handle, 0, 0);
    handle.vertexData = nullptr;
    handle.indexData = nullptr;
    m_QuadScratch.clear_dealloc();
    return false;
}

void GenericDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, const uint32_t vertexCount,
                                     const uint32_t indexCount)
{
    DynamicVBOChunkRecord* const record = GetChunkRecord(handle, false);
    if (record == nullptr)
        return;
    record->vertexCount = vertexCount;
    record->indexCount = indexCount;
    if (record->topology == kPrimitiveQuads && QuadsAreEmulated())
    {
        // Conversion comes before the commit because it reserves the index space whose offset and
        // size the commit records.
        ConvertQuadsToTriangles(handle);
        m_QuadScratch.clear_dealloc();
    }
    // The counts are read back from the record since the conversion may have changed them: 8 quad
    // indices have become 12 triangle indices.
    CommitChunk(handle, record->vertexCount, record->indexCount);
}

void GenericDynamicVBO::ConvertQuadsToTriangles(DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunkRecord& record = *GetChunkRecord(handle, false);
    const uint32_t count = record.indexed ? record.indexCount : record.vertexCount;
    if (count == 0)
        return;
    const uint32_t quads = count / 4;
    uint16_t* destination = nullptr;
    // Six 16-bit indices make 12 bytes per quad. A count of 1 to 3 holds no whole quad, reserves
    // nothing and ends in the empty case below.
    if (quads != 0)
        destination = static_cast<uint16_t*>(AllocateSpace(m_Index, false, uint64_t(quads) * 12, handle));
    handle.indexData = destination;
    // Without index space the chunk stays empty rather than writing through null.
    if (destination == nullptr)
    {
        record.indexCount = 0;
        record.topology = kPrimitiveTriangles;
        // Being indexed with no indices is what makes DrawChunk skip the chunk, even though its
        // vertex count may not be 0.
        record.indexed = true;
        return;
    }
    WriteQuadIndices(destination, record.indexed ? m_QuadScratch.data() : nullptr, count);
    record.indexCount = quads * 6;
    record.topology = kPrimitiveTriangles;
    record.indexed = true;
}

// Picks a buffer with enough room and opens a write at the cursor, without moving the cursor past
// the chunk; CommitChunk does that. In mode 2 chunks share a buffer until one no longer fits, in
// the other modes each reservation moves on to the next buffer. Null means no space.
void* GenericDynamicVBO::AllocateSpace(BufferList& list, const bool vertices, const uint64_t bytes,
                                       const DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunkRecord& record = *GetChunkRecord(handle, false);
    if (m_BufferMode != 2)
    {
        list.current += 1;
        list.cursor = 0;
    }
    else if (list.current == -1)
        list.current = 0;
    else
    {
        // Starting on a multiple of the stride lets DrawChunk express the offset as a whole vertex
        // number: with stride 24, cursor 100 becomes 120, which is vertex 5.
        if (record.stride != 0)
            list.cursor =
                static_cast<uint32_t>((uint64_t(list.cursor) + record.stride - 1) / record.stride * record.stride);
        // A chunk that would end exactly at the buffer's end takes the next one.
        if (list.cursor + bytes >= list.buffers[size_t(list.current)].size)
        {
            list.current += 1;
            list.cursor = 0;
        }
    }
    if (list.current >= int64_t(list.buffers.size()))
    {
        GfxBuffer* const buffer = vertices ? static_cast<GfxBuffer*>(m_Device.CreateVertexBuffer())
                                           : static_cast<GfxBuffer*>(m_Device.CreateIndexBuffer());
        if (buffer == nullptr)
        {
            list.current -= 1;
            return nullptr;
        }
        if (list.buffers.size() == list.buffers.capacity())
            list.buffers.reserve(list.buffers.capacity() == 0 ? 1 : 2 * list.buffers.capacity());
        // Size 0 makes the sizing step below give the new buffer its storage.
        list.buffers.push_back(SizedBuffer{buffer, 0});
    }
    SizedBuffer& entry = list.buffers[size_t(list.current)];
    const uint64_t need = list.minSize > bytes ? list.minSize : bytes;
    uint64_t newSize = entry.size;
    // Modes 1 and 4 fit the buffer to each request, the others only grow it in powers of two. With
    // a minimum of 65536, a request of 70000 bytes gives 70000 in the first case and 131072 in the
    // second.
    if (m_BufferMode == 1 || m_BufferMode == 4)
        newSize = need;
    else if (entry.size < need)
        newSize = NextPowerOfTwo(need);
    // In mode 2 a resize happens only with the cursor at 0, because a chunk placed behind others
    // was already found to fit. Sizes beyond 32 bits are not applied, so the check below answers
    // null; a need above 2 GB that rounds up to 4 GB ends there too.
    if (newSize != entry.size && newSize <= 0xFFFFFFFFu)
    {
        m_Device.UpdateBuffer(entry.buffer, static_cast<GfxBufferMode>(m_BufferMode), kGfxBufferLabelInternal,
                              size_t(newSize), nullptr, 0);
        entry.size = newSize;
    }
    if (entry.size < need)
        return nullptr;
    // The record learns its buffer only once space is certain, so CommitChunk ends no write on a
    // buffer that was refused.
    if (vertices)
        record.vertexBuffer = entry.buffer;
    else
        record.indexBuffer = entry.buffer;
    return m_Device.BeginBufferWrite(entry.buffer, list.cursor, size_t(bytes));
}

// Stores the cursors as the chunk's offsets, then advances them by what was written, not by what
// was reserved. With stride 32, 10 vertices used out of 100 move the vertex cursor by 320 bytes,
// and the next chunk takes over the rest.
void GenericDynamicVBO::CommitChunk(const DynamicVBOChunkHandle& handle, const uint32_t vertexCount,
                                    const uint32_t indexCount)
{
    DynamicVBOChunkRecord& record = *GetChunkRecord(handle, false);
    const uint32_t vertexBytes = record.stride * vertexCount;
    record.vertexByteOffset = m_Vertex.cursor;
    m_Vertex.cursor += vertexBytes;
    record.indexByteOffset = m_Index.cursor;
    m_Index.cursor += 2 * indexCount;
    if (record.vertexBuffer != nullptr)
        m_Device.EndBufferWrite(record.vertexBuffer, vertexBytes);
    if (record.indexBuffer != nullptr)
        m_Device.EndBufferWrite(record.indexBuffer, 2 * size_t(indexCount));
}

void GenericDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const VertexChannelBindings& bindings,
                                  const uint32_t channelMask, VertexDeclaration* const declaration,
                                  const ChunkDrawRange* ranges, int rangeCount)
{
    const DynamicVBOChunkRecord* const record = GetChunkRecord(handle, false);
    if (record == nullptr || (record->indexed && record->indexCount == 0) || record->vertexCount == 0)
        return;
    const ChunkDrawRange whole = {record->stride, 0, record->vertexCount, 0, record->indexCount};
    if (ranges == nullptr || rangeCount <= 0)
    {
        ranges = &whole;
        rangeCount = 1;
    }
    DrawBuffersRange onStack[kRangesOnStack];
    dynamic_array<DrawBuffersRange> onHeap(MemoryLabel::TempAlloc);
    DrawBuffersRange* drawRanges = onStack;
    if (rangeCount > kRangesOnStack)
    {
        onHeap.resize_uninitialized(size_t(rangeCount));
        drawRanges = onHeap.data();
    }
    // The first range's stride stands for all of them, both in the offset conversion and for the
    // bound stream.
    const uint32_t stride = ranges[0].stride;
    const bool hasIndexBuffer = record->indexBuffer != nullptr;
    uint32_t highestVertex = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& out = drawRanges[i];
        out = DrawBuffersRange();
        out.topology = static_cast<GfxPrimitiveType>(record->topology);
        out.vertexCount = ranges[i].vertexCount;
        if (record->indexed)
        {
            out.firstIndexByte = ranges[i].indexOffset;
            out.indexCount = ranges[i].indexCount;
            // This is still a byte offset inside the chunk; the division below turns it into a
            // vertex number.
            out.baseVertex = ranges[i].vertexOffset;
        }
        else
            out.firstVertex = ranges[i].vertexOffset;
        // Byte offsets become vertex numbers in the device buffers, rounding up.
        if (stride != 0)
        {
            if (hasIndexBuffer)
            {
                out.firstIndexByte += record->indexByteOffset;
                // With stride 24, a chunk at byte 120 and a range at byte 48 give (23 + 120 + 48)
                // / 24 = 7. The index offset above stays in bytes.
                out.baseVertex = (stride - 1 + record->vertexByteOffset + out.baseVertex) / stride;
            }
            else
                out.firstVertex = (stride - 1 + record->vertexByteOffset + out.firstVertex) / stride;
        }
        const uint32_t end = out.firstVertex + out.baseVertex + out.vertexCount;
        if (end > highestVertex)
            highestVertex = end;
    }

    MeshBuffers buffers = {};
    buffers.streamCount = 1;
    buffers.streams[0] = VertexStreamSource{record->vertexBuffer, stride};
    buffers.declaration = declaration;
    AddDefaultVertexStreams(m_Device, buffers, highestVertex, bindings.channelMask, channelMask);
    m_Device.DrawBuffers(record->indexBuffer, buffers.streams, int(buffers.streamCount), drawRanges, rangeCount,
                         buffers.declaration, bindings);
}

void GenericDynamicVBO::BeginFrame(const uint16_t finishedFrame)
{
    gOffThreadChunkCounter = 0;
    // Only the finished frame's parity is emptied: after frame 7 that is table 1, so records
    // already made for frame 8 in table 0 survive.
    RecordTables()[finishedFrame & 1u].clear();
    RecordTables()[kOffThreadTable].clear();
    for (BufferList* list : {&m_Vertex, &m_Index})
    {
        // The buffers stay allocated for reuse from the first one on. A list at -1 has had no
        // buffer yet and must keep that mark for AllocateSpace.
        if (list->current != -1)
            list->current = 0;
        list->cursor = 0;
    }
}
