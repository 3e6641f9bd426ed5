#include "Runtime/Files/Streams/CachedReader.h"

#include <algorithm>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Files/Streams/CacheReaderBase.h"

void CachedReader::Init(CacheReaderBase* cacher, const uint64_t position, const uint64_t size)
{
    m_Cacher = cacher;
    m_BlockSize = cacher->GetCacheSize();
    m_BlockIndex = m_BlockSize != 0 ? static_cast<int32_t>(position / m_BlockSize) : 0;
    m_RangeStart = position;
    m_RangeEnd = position + size;
    m_OutOfBounds = false;
    if (m_BlockSize == 0)
    {
        // A source without blocks has nothing to position in: every read yields zeros.
        m_BlockLocked = false;
        m_Cursor = m_BlockStart = m_BlockEnd = nullptr;
        MarkCorrupted();
        return;
    }
    LockBlock(true);
    m_Cursor = m_BlockStart;
    SetPosition(position);
}

uint64_t CachedReader::End()
{
    const uint64_t position = GetPosition();
    CheckBounds(position, 0);
    UnlockBlock();
    m_BlockIndex = -1;
    m_Cursor = m_BlockStart = m_BlockEnd = nullptr;
    return position;
}

void CachedReader::LockBlock(const bool clipToRange)
{
    const uint64_t blockPosition = static_cast<uint64_t>(m_BlockIndex) * m_BlockSize;
    m_BlockStart = m_BlockEnd = nullptr;
    m_BlockLocked = false;
    if (blockPosition >= m_Cacher->GetFileLength())
    {
        // Nothing to lock at or past the end of the stream; reads there fail the bounds check.
        return;
    }

    m_Cacher->LockCacheBlock(m_BlockIndex, &m_BlockStart, &m_BlockEnd);
    m_BlockLocked = true;
    if (m_BlockStart == nullptr || m_BlockEnd < m_BlockStart)
    {
        m_BlockEnd = m_BlockStart;
    }
    if (clipToRange && m_BlockStart != nullptr)
    {
        const uint64_t clip = m_RangeEnd > blockPosition ? m_RangeEnd - blockPosition : 0;
        if (static_cast<uint64_t>(m_BlockEnd - m_BlockStart) > clip)
        {
            m_BlockEnd = m_BlockStart + clip;
        }
    }
}

void CachedReader::UnlockBlock()
{
    if (m_BlockLocked)
    {
        m_Cacher->UnlockCacheBlock(m_BlockIndex);
        m_BlockLocked = false;
    }
}

void CachedReader::SetPosition(const uint64_t position)
{
    CheckBounds(position, 0);
    if (m_OutOfBounds)
    {
        return;
    }

    const int32_t block = static_cast<int32_t>(position / m_BlockSize);
    if (block != m_BlockIndex)
    {
        UnlockBlock();
        m_BlockIndex = block;
        LockBlock(false);
    }
    // Without a locked window (at the very end of the stream) the cursor is only a position.
    m_Cursor = CursorAt(position - static_cast<uint64_t>(m_BlockIndex) * m_BlockSize);
}

void CachedReader::CheckBounds(const uint64_t position, const uint64_t size)
{
    if (m_OutOfBounds)
    {
        return;
    }

    const uint64_t end = position + size;
    const bool pastStream = end > m_Cacher->GetFileLength() || end < position;
    const bool pastRange = end > m_RangeEnd;
    const bool beforeRange = position < m_RangeStart;
    // One message for the read, however many of the tests fail.
    if (pastStream || pastRange || beforeRange)
        MarkCorrupted();
}

void CachedReader::MarkCorrupted()
{
    ErrorString(
        FormatTempString("The file '%s' is corrupted! Remove it and launch deroz again!\n[Position out of bounds!]",
                         m_Cacher->GetPathName().c_str()));
    m_OutOfBounds = true;
}

void CachedReader::UpdateReadCache(void* destination, size_t size, uint64_t position)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    CheckBounds(position, size);
    while (size > 0 && !m_OutOfBounds)
    {
        SetPosition(position);
        if (m_OutOfBounds)
        {
            break;
        }
        const size_t available = m_Cursor < m_BlockEnd ? static_cast<size_t>(m_BlockEnd - m_Cursor) : 0;
        if (available == 0)
        {
            // The block could not supply its bytes: never hand out what an earlier block left.
            CheckBounds(m_Cacher->GetFileLength(), 1);
            break;
        }
        const size_t chunk = std::min(available, size);
        std::memcpy(out, m_Cursor, chunk);
        m_Cursor += chunk;
        out += chunk;
        size -= chunk;
        position += chunk;
    }
    if (size > 0)
    {
        std::memset(out, 0, size);
    }
}

void CachedReader::ReadSlow(void* destination, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t position = GetPosition();
    CheckBounds(position, size);
    if (m_OutOfBounds)
    {
        std::memset(out, 0, size);
        return;
    }

    // Up to the next block edge through the cache.
    if (position % m_BlockSize != 0)
    {
        const size_t head = static_cast<size_t>(std::min<uint64_t>(size, m_BlockSize - position % m_BlockSize));
        UpdateReadCache(out, head, position);
        out += head;
        size -= head;
        position += head;
        if (m_OutOfBounds)
        {
            std::memset(out, 0, size);
            return;
        }
    }

    // Whole blocks bypass the cache.
    const uint64_t streamEnd = std::min(m_Cacher->GetFileLength(), position + size);
    const uint64_t wholeBlocks = streamEnd > position ? (streamEnd - position) / m_BlockSize : 0;
    if (wholeBlocks > 0)
    {
        // A read ending inside a block brings that block with it where the source can.
        if (streamEnd % m_BlockSize != 0 && streamEnd == position + size)
        {
            const CacheReaderBase::DirectReadResult result = m_Cacher->DirectReadIntoEndBlock(out, position, size);
            if (result == CacheReaderBase::DirectReadResult::kFailed)
            {
                MarkCorrupted();
                return;
            }
            if (result == CacheReaderBase::DirectReadResult::kDone)
            {
                SetPosition(position + size);
                return;
            }
        }
        const size_t direct = static_cast<size_t>(wholeBlocks * m_BlockSize);
        if (!m_Cacher->DirectRead(out, position, direct))
        {
            // What the file could not supply is corrupt data: this read and
            // every later one yield zeros.
            MarkCorrupted();
            std::memset(out, 0, size);
            return;
        }
        out += direct;
        size -= direct;
        position += direct;
        // The cursor now points past the locked block; the next access recomputes the block.
        m_Cursor = CursorAt(position - static_cast<uint64_t>(m_BlockIndex) * m_BlockSize);
    }

    while (size > 0)
    {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(size, m_BlockSize));
        UpdateReadCache(out, chunk, position);
        out += chunk;
        size -= chunk;
        position += chunk;
    }
}
