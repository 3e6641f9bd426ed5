/*
 * Keeps program constants in CPU memory and moves them to GL uniform buffers in Commit. Add
 * creates a block, Find turns its id and size into the index that SetData takes, and Commit
 * uploads and binds. RecordUse belongs with the draw or dispatch that reads the blocks, since the
 * recorded frame tells the next Commit whether a buffer may be overwritten. m_Entries and m_Keys
 * grow and empty together, so one index serves both.
 */
#include "Runtime/Graphics/Backends/GLES/ConstantBuffersGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Backends/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"

namespace
{
// Both values have to fit in 16 bits for keys to stay distinct: id 3 with size 64 gives
// 0x00400003, and a larger id would run into the size bits.
uint32_t ConstantBlockKey(const uint32_t id, const uint32_t size)
{
    return id | (size << 16);
}
} // namespace

ConstantBuffersGLES::ConstantBuffersGLES() : m_Entries(MemoryLabel::GfxDevice), m_Keys(MemoryLabel::GfxDevice)
{
}

ConstantBuffersGLES::~ConstantBuffersGLES()
{
    Clear();
}

void ConstantBuffersGLES::Add(const uint32_t id, const uint32_t size)
{
    const uint32_t key = ConstantBlockKey(id, size);
    if (std::find(m_Keys.begin(), m_Keys.end(), key) != m_Keys.end())
        return;
    auto* const data = static_cast<uint8_t*>(NewWithLabel(size, MemoryLabel::GfxDevice, 16, __FILE__, __LINE__));
    if (data == nullptr)
        return;
    std::memset(data, 0, size);
    // The pool may hand out a recycled buffer that is larger and holds old bytes; starting dirty
    // makes the first Commit overwrite the block's range.
    DataBufferGLES* const buffer = GetBufferPoolGLES().Acquire(size, kDataBufferUniforms, false);
    m_Entries.push_back(Entry{data, size, buffer, -1, true});
    m_Keys.push_back(key);
}

int ConstantBuffersGLES::Find(const uint32_t id, const int32_t binding, const uint32_t size)
{
    const uint32_t key = ConstantBlockKey(id, size);
    const auto found = std::find(m_Keys.begin(), m_Keys.end(), key);
    if (found == m_Keys.end())
        return -1;
    const size_t index = static_cast<size_t>(found - m_Keys.begin());
    if (binding >= 0)
        m_Entries[index].binding = static_cast<int16_t>(binding);
    return static_cast<int>(index);
}

void ConstantBuffersGLES::ClearBindings()
{
    for (Entry& entry : m_Entries)
        entry.binding = -1;
}

void ConstantBuffersGLES::SetData(const int index, const size_t offset, const void* const source, const size_t length)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Entries.size())
        return;
    Entry& entry = m_Entries[static_cast<size_t>(index)];
    // Testing the offset first keeps the subtraction from wrapping: in a 64-byte block, 8 bytes at
    // 60 are refused because only 4 remain.
    if (offset > entry.size || length > entry.size - offset)
    {
        ErrorString(FormatString("OpenGL ES: constant write of %zu bytes at %zu past a %u-byte block; refused", length,
                                 offset, entry.size));
        return;
    }
    uint8_t* const target = entry.data + offset;
    if (length == 4)
    {
        // memcpy asks no alignment of either pointer. The comparison is of bits, so 0.0 and -0.0
        // count as a change.
        uint32_t word = 0;
        uint32_t current = 0;
        std::memcpy(&word, source, 4);
        std::memcpy(&current, target, 4);
        if (word != current)
        {
            std::memcpy(target, &word, 4);
            entry.dirty = true;
        }
        return;
    }
    if (std::memcmp(target, source, length) != 0)
    {
        std::memcpy(target, source, length);
        entry.dirty = true;
    }
}

void ConstantBuffersGLES::Commit()
{
    BufferPoolGLES& pool = GetBufferPoolGLES();
    for (Entry& entry : m_Entries)
    {
        // Issued commands may still read the old buffer, so it is swapped, not overwritten.
        // Nothing is carried over, because the upload below writes the whole block.
        if (entry.dirty && entry.buffer->IsInFlight())
        {
            pool.Return(entry.buffer);
            entry.buffer = pool.Acquire(entry.size, kDataBufferUniforms, false);
        }
        if (entry.dirty)
            entry.buffer->Upload(0, entry.size, entry.data);
        if (entry.binding >= 0)
            pool.GetCallLayer().BindUniformBuffer(static_cast<uint32_t>(entry.binding), entry.buffer->GetGLBuffer());
        entry.dirty = false;
    }
}

void ConstantBuffersGLES::RecordUse()
{
    for (Entry& entry : m_Entries)
    {
        // An unbound block's buffer is not marked, so this draw does not force a swap at its next
        // change.
        if (entry.binding >= 0)
            entry.buffer->RecordUse();
    }
}

void ConstantBuffersGLES::Clear()
{
    for (Entry& entry : m_Entries)
    {
        DeleteWithLabel(static_cast<void*>(entry.data), MemoryLabel::GfxDevice);
        if (entry.buffer != nullptr)
            entry.buffer->Release();
    }
    m_Entries.clear();
    m_Keys.clear();
}
