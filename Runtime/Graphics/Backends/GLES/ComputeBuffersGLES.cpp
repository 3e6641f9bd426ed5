/*
 * Keeps a record for each compute buffer id and uses it to create, fill, read back and bind the
 * buffer, and also holds the random write targets that draws use. Binding marks the barriers an
 * earlier write calls for, stamps the new write, and moves the buffer's counter into a slot of one
 * shared counter area. A current count therefore lives in that slot while the owner table names
 * the buffer, and otherwise in the buffer's own small counter buffer. Random write targets are
 * just stored when set, and BindRandomWriteTargets later passes them to the image or buffer
 * binding.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
constexpr size_t kCounterBytes = 4;
// Given as the storage binding, this makes BindComputeBuffer skip the storage bind and do just the
// barrier, use and counter work.
constexpr int32_t kNoStorageBinding = INT32_MAX;

bool HasCounter(const uint32_t flags)
{
    return (flags & (kComputeBufferAppend | kComputeBufferCounter)) != 0;
}
} // namespace

ComputeBufferGLES* GfxDeviceGLES::FindComputeBufferRecord(const ComputeBufferID buffer)
{
    const auto found = m_ComputeBuffers.find(buffer);
    return found != m_ComputeBuffers.end() ? found->second : nullptr;
}

const ComputeBufferGLES* GfxDeviceGLES::FindComputeBuffer(const ComputeBufferID buffer) const
{
    const auto found = m_ComputeBuffers.find(buffer);
    return found != m_ComputeBuffers.end() ? found->second : nullptr;
}

void GfxDeviceGLES::CreateComputeBuffer(const ComputeBufferID buffer, const size_t count, const size_t stride,
                                        const uint32_t flags)
{
    // Id 0 is refused because the slot owner table uses 0 for a free slot. A known id is refused
    // because emplace would keep the old record and leave the new one without an owner.
    if (!GetGraphicsCaps().hasComputeShaders || buffer == 0 || m_ComputeBuffers.count(buffer) != 0)
        return;
    ComputeBufferGLES* const record = NewWithLabel<ComputeBufferGLES>(MemoryLabel::GfxDevice);
    record->count = count;
    record->stride = stride;
    record->flags = flags;
    record->buffer = GetBufferPoolGLES().Acquire(count * stride, kDataBufferCompute, true);
    if (HasCounter(flags))
        record->counterBuffer = GetBufferPoolGLES().Acquire(kCounterBytes, kDataBufferCompute, true);
    m_ComputeBuffers.emplace(buffer, record);
}

void GfxDeviceGLES::DestroyComputeBuffer(const ComputeBufferID buffer)
{
    const auto found = m_ComputeBuffers.find(buffer);
    if (found == m_ComputeBuffers.end())
        return;
    ComputeBufferGLES* const record = found->second;
    if (record->buffer != nullptr)
        record->buffer->Release();
    if (record->counterBuffer != nullptr)
        record->counterBuffer->Release();
    // A buffer that lost its slot still has the old number in counterSlot. Checking the owner
    // table keeps this from freeing a slot that now belongs to another buffer.
    if (record->counterSlot >= 0 && m_CounterSlotOwners[record->counterSlot] == buffer)
        m_CounterSlotOwners[record->counterSlot] = 0;
    DeleteWithLabel(record, MemoryLabel::GfxDevice);
    m_ComputeBuffers.erase(found);
}

void GfxDeviceGLES::ReleaseComputeBuffers()
{
    // Each call erases the entry it is given, so the loop takes begin() afresh instead of stepping
    // on from an erased entry.
    while (!m_ComputeBuffers.empty())
        DestroyComputeBuffer(m_ComputeBuffers.begin()->first);
    if (m_CounterArea != nullptr)
        m_CounterArea->Release();
    m_CounterArea = nullptr;
    std::fill(std::begin(m_CounterSlotOwners), std::end(m_CounterSlotOwners), 0);
}

void GfxDeviceGLES::SetComputeBufferData(const ComputeBufferID buffer, const void* const data, const size_t size)
{
    ComputeBufferGLES* const record = FindComputeBufferRecord(buffer);
    if (record == nullptr || data == nullptr || size == 0)
        return;
    // Storage in flight is swapped for another buffer from the pool, so submitted work keeps the
    // old contents. Data that doesn't fit takes the same path: 256 bytes for a 64-byte buffer
    // acquire a new one of size 256.
    if (record->buffer->IsInFlight() || record->buffer->GetSize() < size)
    {
        record->buffer->Release();
        record->buffer = GetBufferPoolGLES().Acquire(size, kDataBufferCompute, false);
    }
    else
    {
        m_State.IssueBarrier(m_CallLayer, kBarrierBufferUpdate, record->lastWrite);
    }
    record->buffer->Upload(0, size, data);
    record->lastWrite = m_State.writeCounter;
    m_State.MarkBarrierPending(kBarrierBufferUpdate, record->lastWrite);
}

void GfxDeviceGLES::GetComputeBufferData(const ComputeBufferID buffer, void* const destination, const size_t size)
{
    ComputeBufferGLES* const record = FindComputeBufferRecord(buffer);
    if (record == nullptr || destination == nullptr || size == 0)
        return;
    // The barrier has to come before Map, or the read could miss what a shader wrote earlier.
    m_State.IssueBarrier(m_CallLayer, kBarrierBufferUpdate, record->lastWrite);
    // Asking for 256 bytes of a 64-byte buffer copies 64 and leaves the other 192 bytes of the
    // destination as they were.
    const size_t bytes = std::min(size, record->buffer->GetSize());
    const void* const mapped = record->buffer->Map(0, bytes, GL_MAP_READ_BIT);
    if (mapped == nullptr)
        return;
    std::memcpy(destination, mapped, bytes);
    record->buffer->Unmap();
}

void GfxDeviceGLES::CopyComputeBufferCount(const ComputeBufferID source, const ComputeBufferID destination,
                                           const uint32_t offset)
{
    ComputeBufferGLES* const from = FindComputeBufferRecord(source);
    ComputeBufferGLES* const to = FindComputeBufferRecord(destination);
    if (from == nullptr || to == nullptr || from->counterSlot < 0 || m_CounterArea == nullptr)
        return;
    m_State.IssueBarrier(m_CallLayer, kBarrierBufferUpdate, from->lastWrite);
    m_State.IssueBarrier(m_CallLayer, kBarrierAtomicCounter, from->lastWrite);
    m_State.IssueBarrier(m_CallLayer, kBarrierBufferUpdate, to->lastWrite);
    // While the table names the source, its slot has the current count: slot 3 means bytes 12 to
    // 15 of the area. Once another buffer has taken the slot, the count was saved to counterBuffer
    // and is read from there.
    if (m_CounterSlotOwners[from->counterSlot] == source)
        to->buffer->CopyFrom(*m_CounterArea, static_cast<size_t>(from->counterSlot) * kCounterBytes, offset,
                             kCounterBytes);
    else if (from->counterBuffer != nullptr)
        to->buffer->CopyFrom(*from->counterBuffer, 0, offset, kCounterBytes);
}

void GfxDeviceGLES::BindComputeBuffer(const ComputeBufferID buffer, const int32_t storageBinding,
                                      const int32_t counterBinding, const int32_t counterOffset, const bool reset,
                                      const bool recordUse, const bool written)
{
    ComputeBufferGLES* const record = buffer != 0 ? FindComputeBufferRecord(buffer) : nullptr;
    if (record == nullptr)
        return;
    if (storageBinding != kNoStorageBinding)
        m_CallLayer.BindShaderStorageBuffer(static_cast<uint32_t>(storageBinding), record->buffer->GetGLBuffer());
    if (recordUse)
        record->buffer->RecordUse();
    // These marks must use lastWrite before the written branch changes it, since they concern the
    // previous write and not the one being set up.
    m_State.MarkBarrierPending(kBarrierShaderStorage, record->lastWrite);
    if ((record->flags & kComputeBufferDrawArguments) != 0)
        m_State.MarkBarrierPending(kBarrierCommand, record->lastWrite);
    if (written)
    {
        // The write belongs to a draw or dispatch still to come, so its stamp is one past the
        // present counter: at 7, lastWrite becomes 8.
        record->lastWrite = m_State.writeCounter + 1;
        record->buffer->MarkWritten();
    }
    if (counterBinding < 0 || counterOffset < 0 || record->counterBuffer == nullptr)
        return;
    // The shader's byte offset picks the slot, so offset 8 gives slot 2, bytes 8 to 11. The bound
    // is checked before the slot indexes the owner table.
    const int32_t slot = counterOffset / static_cast<int32_t>(kCounterBytes);
    if (slot >= kCounterSlotCount)
        return;
    record->counterBinding = counterBinding;
    record->counterOffset = counterOffset;
    if (m_CounterArea == nullptr)
        m_CounterArea = GetBufferPoolGLES().Acquire(kCounterSlotCount * kCounterBytes, kDataBufferComputeCounter, true);
    const size_t slotOffset = static_cast<size_t>(slot) * kCounterBytes;

    const ComputeBufferID owner = m_CounterSlotOwners[slot];
    // The slot holds another buffer's current count, which is saved to that buffer's counterBuffer
    // so a later bind can load it again. That pointer needs no test, because a buffer without one
    // returns above and never becomes an owner.
    if (owner != 0 && owner != buffer)
    {
        ComputeBufferGLES* const previous = FindComputeBufferRecord(owner);
        if (previous != nullptr)
        {
            m_State.IssueBarrier(m_CallLayer, kBarrierAtomicCounter, previous->lastCounterUse);
            previous->counterBuffer->CopyFrom(*m_CounterArea, slotOffset, 0, kCounterBytes);
        }
        m_CounterSlotOwners[slot] = 0;
    }
    const bool ownsSlot = m_CounterSlotOwners[slot] == buffer;
    // This is the slot that holds the count now, or -1 if counterBuffer holds it. Eviction clears
    // the table entry but not the evicted record's counterSlot, so both have to agree.
    const int32_t ownedSlot =
        record->counterSlot >= 0 && m_CounterSlotOwners[record->counterSlot] == buffer ? record->counterSlot : -1;
    // The count moves to the new slot: a buffer in slot 0 that is bound at offset 8 has bytes 0 to
    // 3 copied to bytes 8 to 11 of the same area.
    if (!ownsSlot)
    {
        m_State.IssueBarrier(m_CallLayer, kBarrierAtomicCounter, record->lastCounterUse);
        if (ownedSlot >= 0)
            m_CounterArea->CopyFrom(*m_CounterArea, static_cast<size_t>(ownedSlot) * kCounterBytes, slotOffset,
                                    kCounterBytes);
        else
            m_CounterArea->CopyFrom(*record->counterBuffer, 0, slotOffset, kCounterBytes);
    }
    else
    {
        m_State.MarkBarrierPending(kBarrierAtomicCounter, record->lastCounterUse);
    }
    if (reset)
    {
        // The slot the buffer takes starts at 0 too, so that a draw's reset
        // reaches the counter its shader uses.
        const uint32_t zero = 0;
        record->counterBuffer->Upload(0, kCounterBytes, &zero);
        if (ownedSlot >= 0)
            m_CounterArea->Upload(static_cast<size_t>(ownedSlot) * kCounterBytes, kCounterBytes, &zero);
        m_CounterArea->Upload(slotOffset, kCounterBytes, &zero);
    }
    record->lastCounterUse = m_State.writeCounter;
    // The old slot is given up only after the copy above has read it, and not at all if the buffer
    // stays where it was.
    if (ownedSlot >= 0 && ownedSlot != slot)
        m_CounterSlotOwners[ownedSlot] = 0;
    m_CounterSlotOwners[slot] = buffer;
    record->counterSlot = slot;
    m_CallLayer.BindAtomicCounterBuffer(static_cast<uint32_t>(counterBinding), m_CounterArea->GetGLBuffer());
}

void GfxDeviceGLES::BindRandomWriteImage(const TextureID texture, const uint32_t unit)
{
    GLTextureRecord* const record = FindGLTextureRecord(texture);
    if (record == nullptr)
        return;
    const int32_t format = record->renderTextureFormat;
    // The range test comes first because format indexes the support table.
    WarningAndReturnIf(format < 0 || format >= kRTFormatCount ||
                           GetGraphicsCaps().supportsRandomWriteFormat[format] == 0,
                       "Bad render texture format for random writes: Not supported as GL image unit format.");
    // As with buffers, the barrier is marked for the earlier write before the stamp moves on to
    // the coming one.
    m_State.MarkBarrierPending(kBarrierShaderImageAccess, record->lastComputeWrite);
    record->lastComputeWrite = m_State.writeCounter + 1;
    const uint32_t internalFormat =
        m_CallLayer.GetEnumTables()
            .FormatDescFromRenderTextureFormat(static_cast<RenderTextureFormat>(format), false)
            .internalFormat;
    if (m_CallLayer.gl.glBindImageTexture != nullptr)
        m_CallLayer.gl.glBindImageTexture(unit, record->texture, 0, GL_TRUE, 0, GL_WRITE_ONLY, internalFormat);
}

void GfxDeviceGLES::SetRandomWriteTargetTexture(const int index, const TextureID texture)
{
    // The cast turns a negative index into a huge one, -1 into 4294967295, so a single compare
    // covers both ends.
    WarningAndReturnIf(static_cast<uint32_t>(index) >= kRandomWriteTargetCount,
                       "Random write target index out of bounds");
    m_HighestRandomWriteTarget = std::max(m_HighestRandomWriteTarget, index);
    m_RandomWriteTextures[index] = texture;
    m_RandomWriteBuffers[index] = 0;
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(const int index, const ComputeBufferID buffer)
{
    WarningAndReturnIf(static_cast<uint32_t>(index) >= kRandomWriteTargetCount,
                       "Random write target index out of bounds");
    m_HighestRandomWriteTarget = std::max(m_HighestRandomWriteTarget, index);
    m_RandomWriteBuffers[index] = buffer;
    // The texture has to go, since BindRandomWriteTargets looks at it first and a leftover one
    // would hide this buffer.
    m_RandomWriteTextures[index] = 0;
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    for (int i = 0; i <= m_HighestRandomWriteTarget; ++i)
    {
        m_RandomWriteTextures[i] = 0;
        m_RandomWriteBuffers[i] = 0;
    }
    m_HighestRandomWriteTarget = -1;
}

bool GfxDeviceGLES::HasRandomWriteTargets() const
{
    // Setting a target raises the highest index even when its id is 0, so this stays true until
    // ClearRandomWriteTargets restores -1.
    return m_HighestRandomWriteTarget != -1;
}

void GfxDeviceGLES::BindRandomWriteTargets()
{
    for (int i = 0; i <= m_HighestRandomWriteTarget; ++i)
    {
        if (m_RandomWriteTextures[i] != 0)
        {
            BindRandomWriteImage(m_RandomWriteTextures[i], static_cast<uint32_t>(i));
            continue;
        }
        if (m_RandomWriteBuffers[i] == 0 || m_ProgramLayout == nullptr)
            continue;
        const dynamic_array<GpuProgramBufferParam>& params = m_ProgramLayout->GetBufferParams();
        // The target index is also a position in the layout's buffer list, which supplies the
        // counter location. Target 3 is therefore skipped unless the list has at least four
        // entries.
        if (static_cast<size_t>(i) >= params.size())
            continue;
        const GpuProgramBufferParam& param = params[static_cast<size_t>(i)];
        // The index doubles as the storage binding. Since reset is true, the counter starts again
        // from 0 each time the targets are bound.
        BindComputeBuffer(m_RandomWriteBuffers[i], i, param.counterBinding, param.counterOffset, true, false, true);
    }
}

void GfxDeviceGLES::DrawNullGeometryIndirect(const GfxPrimitiveType topology, const ComputeBufferID argumentsBuffer,
                                             const uint32_t argumentsOffset)
{
    const ComputeBufferGLES* const record = FindComputeBufferRecord(argumentsBuffer);
    if (record == nullptr)
        return;
    // The allowed barriers are chosen before BeforeDrawCall, much as DispatchComputeProgram sets
    // its own before issuing the pending ones.
    m_State.allowedBarriers = kBarriersAllowedIndirectDraw;
    BeforeDrawCall();
    m_CallLayer.BindDrawIndirectBuffer(record->buffer->GetGLBuffer());
    m_CallLayer.DrawArraysIndirect(topology, argumentsOffset);
}
