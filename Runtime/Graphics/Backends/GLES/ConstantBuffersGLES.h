#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class DataBufferGLES;

// CPU copies of a program's uniform blocks: writes mark a block dirty only
// when they change its bytes, and Commit uploads the dirty ones through the
// buffer pool (a block still read by the GPU gets a fresh buffer) and binds
// every block that has a binding. GL thread only.
class ConstantBuffersGLES
{
public:
    ConstantBuffersGLES();
    ~ConstantBuffersGLES();
    ConstantBuffersGLES(const ConstantBuffersGLES&) = delete;
    ConstantBuffersGLES& operator=(const ConstantBuffersGLES&) = delete;

    // A zeroed, dirty block of the size under (id, size), unless one exists.
    void Add(uint32_t id, uint32_t size);
    // Index of (id, size) or -1; a binding >= 0 is stored in the block.
    int Find(uint32_t id, int32_t binding, uint32_t size);
    // Every block unbound, so that a new program's blocks alone take their
    // bindings (two programs' blocks may share a binding index).
    void ClearBindings();
    // Copies into the block; a range past its size is refused with a log.
    void SetData(int index, size_t offset, const void* source, size_t length);
    void Commit();
    void RecordUse();
    // Frees every block and returns its buffer to the pool.
    void Clear();

    size_t GetCount() const { return m_Entries.size(); }
    bool IsDirty(const int index) const { return m_Entries[static_cast<size_t>(index)].dirty; }
    const DataBufferGLES* GetBuffer(const int index) const { return m_Entries[static_cast<size_t>(index)].buffer; }
    int32_t GetBinding(const int index) const { return m_Entries[static_cast<size_t>(index)].binding; }

private:
    struct Entry
    {
        uint8_t* data;
        uint32_t size;
        DataBufferGLES* buffer;
        int16_t binding;
        bool dirty;
    };

    dynamic_array<Entry> m_Entries;
    // id | size << 16, parallel to the entries.
    dynamic_array<uint32_t> m_Keys;
};
