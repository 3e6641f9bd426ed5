#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheWriterBase;

// Cursor over a block-cached output stream; writes that end strictly before the
// block end are inline copies, everything else goes through the slow path.
class CachedWriter
{
public:
    CachedWriter() = default;
    CachedWriter(const CachedWriter&) = delete;
    CachedWriter& operator=(const CachedWriter&) = delete;

    void Init(CacheWriterBase* cacher);
    // Unlocks the block and completes the cacher with the written length.
    bool End();

    uint64_t GetPosition() const
    {
        return static_cast<uint64_t>(m_BlockIndex) * m_BlockSize + static_cast<uint64_t>(m_Cursor - m_BlockStart);
    }

    void Write(const void* source, size_t size)
    {
        if (size == 0)
        {
            return;
        }
        if (m_Cursor + size < m_BlockEnd)
        {
            std::memcpy(m_Cursor, source, size);
            m_Cursor += size;
            return;
        }
        WriteSlow(source, size);
    }

    template <class T>
    void Write(const T& data)
    {
        if (m_Cursor + sizeof(T) < m_BlockEnd)
        {
            std::memcpy(m_Cursor, &data, sizeof(T));
            m_Cursor += sizeof(T);
            return;
        }
        UpdateWriteCache(&data, sizeof(T));
    }

    void Align4()
    {
        while ((m_Cursor - m_BlockStart) % 4 != 0)
        {
            Write<uint8_t>(0);
        }
    }

    CacheWriterBase* GetCacher() const { return m_Cacher; }

    // Slow path: writes size bytes (at most one block) across the block end.
    void UpdateWriteCache(const void* source, size_t size);

private:
    void WriteSlow(const void* source, size_t size);
    void NextBlock(uint64_t position);

    uint8_t* m_Cursor = nullptr;
    uint8_t* m_BlockStart = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    int32_t m_BlockIndex = -1;
    CacheWriterBase* m_Cacher = nullptr;
    uint64_t m_BlockSize = 0;
};
