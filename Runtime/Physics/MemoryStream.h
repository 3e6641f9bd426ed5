#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"

// The in-memory stream that carries cooked bytes between the engine and the
// kit: it either owns a growing buffer (label File, 16-byte aligned) that the
// kit writes, or reads the caller's bytes without owning them.
class MemoryStream final : public PhysicsKit::OutputStream, public PhysicsKit::InputStream
{
public:
    // Null data: an owning buffer of `size` bytes to write; else the caller's bytes to read.
    MemoryStream(uint8_t* data, uint32_t size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Grows by 4096 bytes for a write of up to 4096, else by twice the write.
    uint32_t Write(const void* source, uint32_t count) override;
    // Reads stop at the written length of an owning stream and at the end
    // of the caller's bytes otherwise.
    uint32_t Read(void* destination, uint32_t count) override;

    void Rewind() { m_ReadPosition = 0; }
    const uint8_t* GetData() const { return m_Buffer; }
    uint32_t GetLength() const { return m_Length; }
    uint32_t GetCapacity() const { return m_Capacity; }
    bool OwnsBuffer() const { return m_OwnsBuffer; }

private:
    bool m_OwnsBuffer;
    uint32_t m_ReadPosition;
    uint32_t m_Length;
    uint32_t m_Capacity;
    uint8_t* m_Buffer;
};
