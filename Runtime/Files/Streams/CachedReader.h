#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheReaderBase;
class ResourceImage;

// What a serialized file attaches to a native-byte-order read: its companion files in
// memory, by slot ("resG", "res", "resS"); the reader only carries them.
struct CachedReaderContext
{
    static constexpr int kResourceImageCount = 3;
    ResourceImage* resourceImages[kResourceImageCount];
};

// Cursor over a block-cached stream. Reads that lie inside the locked block are
// inline copies; block edges, seeks and reads past the data take the slow path.
// Once a read leaves the bounded range the corrupted-file message is logged and
// every later slow-path read yields zeros.
class CachedReader
{
public:
    CachedReader() = default;
    CachedReader(const CachedReader&) = delete;
    CachedReader& operator=(const CachedReader&) = delete;

    // Binds the cacher and bounds this read to [position, position + size).
    void Init(CacheReaderBase* cacher, uint64_t position, uint64_t size);
    // Unlocks the block and answers the position reached.
    uint64_t End();

    void SetPosition(uint64_t position);
    uint64_t GetPosition() const
    {
        return static_cast<uint64_t>(m_BlockIndex) * m_BlockSize +
               static_cast<uint64_t>(reinterpret_cast<uintptr_t>(m_Cursor) - reinterpret_cast<uintptr_t>(m_BlockStart));
    }

    // Logs the corrupted-file message (once per read) when [position, position + size)
    // is not inside both the stream and the read's range.
    void CheckBounds(uint64_t position, uint64_t size);
    // True when size more bytes can be read from the current position; otherwise the
    // read is marked out of bounds with the corrupted-file message.
    bool CheckAvailable(uint64_t size)
    {
        CheckBounds(GetPosition(), size);
        return !m_OutOfBounds;
    }
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    // Logs the corrupted-file message and makes every later slow-path read
    // yield zeros.
    void MarkCorrupted();
    uint64_t GetRangeEnd() const { return m_RangeEnd; }

    void Read(void* destination, size_t size)
    {
        if (size == 0)
        {
            return;
        }
        if (m_Cursor <= m_BlockEnd && static_cast<size_t>(m_BlockEnd - m_Cursor) >= size)
        {
            std::memcpy(destination, m_Cursor, size);
            m_Cursor += size;
            return;
        }
        ReadSlow(destination, size);
    }

    // The next size bytes where they lie whole in the current block, the
    // cursor moved past them; null (the cursor left) when they do not.
    const uint8_t* ReadInPlace(size_t size)
    {
        if (size == 0 || m_Cursor > m_BlockEnd || static_cast<size_t>(m_BlockEnd - m_Cursor) < size)
            return nullptr;
        const uint8_t* const bytes = m_Cursor;
        m_Cursor += size;
        return bytes;
    }

    // As ReadInPlace, for bytes that must also lie inside the read's range:
    // null, with nothing read or logged, when they do not or once the read is
    // out of bounds. A block's window never reaches past the stream, so bytes
    // inside it pass every test CheckAvailable makes.
    const uint8_t* ReadInPlaceInRange(const size_t size)
    {
        if (m_OutOfBounds || size == 0 || m_Cursor > m_BlockEnd || static_cast<size_t>(m_BlockEnd - m_Cursor) < size)
            return nullptr;
        const uint64_t position = GetPosition();
        if (position < m_RangeStart || position > m_RangeEnd || size > m_RangeEnd - position)
            return nullptr;
        const uint8_t* const bytes = m_Cursor;
        m_Cursor += size;
        return bytes;
    }

    template <class T>
    void Read(T& data)
    {
        // Compared as a distance: without a locked block the cursor may be null.
        if (m_Cursor <= m_BlockEnd && static_cast<size_t>(m_BlockEnd - m_Cursor) >= sizeof(T))
        {
            std::memcpy(&data, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
            return;
        }
        UpdateReadCache(&data, sizeof(T), GetPosition());
    }

    // Reads at an absolute position; the cursor ends after the value.
    template <class T>
    void ReadAt(T& data, uint64_t position)
    {
        const int64_t offset = static_cast<int64_t>(position - static_cast<uint64_t>(m_BlockIndex) * m_BlockSize);
        if (offset >= 0 && offset + static_cast<int64_t>(sizeof(T)) <= m_BlockEnd - m_BlockStart)
        {
            m_Cursor = m_BlockStart + offset;
            std::memcpy(&data, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
            return;
        }
        UpdateReadCache(&data, sizeof(T), position);
    }

    void Skip(uint64_t count)
    {
        if (m_Cursor <= m_BlockEnd && count <= static_cast<uint64_t>(m_BlockEnd - m_Cursor))
        {
            m_Cursor += count;
            return;
        }
        SetPosition(GetPosition() + count);
    }

    // Whether Align4 would leave the cursor where it is.
    bool IsAligned4() const
    {
        return ((reinterpret_cast<uintptr_t>(m_Cursor) - reinterpret_cast<uintptr_t>(m_BlockStart)) & 3) == 0;
    }
    // Absolute 4-byte alignment (block sizes are multiples of 4). Never changes block.
    void Align4()
    {
        const uintptr_t offset = reinterpret_cast<uintptr_t>(m_Cursor) - reinterpret_cast<uintptr_t>(m_BlockStart);
        m_Cursor = CursorAt((offset + 3) & ~static_cast<uintptr_t>(3));
    }

    CacheReaderBase* GetCacher() const { return m_Cacher; }
    CachedReaderContext& GetContext() { return m_Context; }
    // Copies the three image pointers (null entries for absent companions).
    void SetResourceImages(ResourceImage* const* images)
    {
        for (int slot = 0; slot < CachedReaderContext::kResourceImageCount; ++slot)
        {
            m_Context.resourceImages[slot] = images != nullptr ? images[slot] : nullptr;
        }
    }
    ResourceImage* GetResourceImage(const int slot) const
    {
        return slot >= 0 && slot < CachedReaderContext::kResourceImageCount ? m_Context.resourceImages[slot] : nullptr;
    }

    // Slow path of every small read: copies size bytes at position across block
    // edges, or zeros once the read is out of bounds. The cursor ends after them.
    void UpdateReadCache(void* destination, size_t size, uint64_t position);

private:
    // The cursor offset bytes past the window's start. Without a locked window
    // (at the very end of the stream), or past its end, the cursor is only a
    // position, never read through: the address is computed as an integer.
    const uint8_t* CursorAt(const uint64_t offset) const
    {
        return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(m_BlockStart) + offset);
    }
    void ReadSlow(void* destination, size_t size);
    void LockBlock(bool clipToRange);
    void UnlockBlock();

    const uint8_t* m_Cursor = nullptr;
    const uint8_t* m_BlockStart = nullptr;
    const uint8_t* m_BlockEnd = nullptr;
    CacheReaderBase* m_Cacher = nullptr;
    int32_t m_BlockIndex = -1;
    uint64_t m_BlockSize = 0;
    uint64_t m_RangeStart = 0;
    uint64_t m_RangeEnd = 0;
    bool m_OutOfBounds = false;
    bool m_BlockLocked = false;
    CachedReaderContext m_Context = {};
};
