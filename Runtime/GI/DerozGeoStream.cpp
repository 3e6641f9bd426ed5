/*
 * Buffers the kit's file access through a single window shared by reads and writes. Small
 * transfers are served from the window; ones that do not fit go straight to the accessor, after
 * dirty bytes have been written out. A transfer that fails leaves the position where it was.
 */
#include "Runtime/GI/DerozGeoStream.h"

#include <cstring>

#include "Runtime/Files/FileSystem/FileAccessor.h"

DerozGeoStream::~DerozGeoStream()
{
    WriteOutWindow();
}

bool DerozGeoStream::SetPosition(const uint64_t position)
{
    m_Position = position;
    return true;
}

bool DerozGeoStream::WriteOutWindow()
{
    // The window stays loaded after a write, so later reads can still use it.
    if (!m_WindowDirty || m_WindowLength == 0)
    {
        m_WindowDirty = false;
        return true;
    }
    uint64_t written = 0;
    const bool ok = m_Accessor.WriteAt(m_WindowStart, m_WindowLength, m_Window, &written) && written == m_WindowLength;
    m_WindowDirty = false;
    if (!ok)
        m_Ok = false;
    return ok;
}

size_t DerozGeoStream::Read(void* const destination, const size_t elementSize, const size_t count)
{
    const uint64_t size = uint64_t(elementSize) * count;
    if (size == 0)
        return 0;
    // Collected writes reach the file before anything is read back.
    if (m_WindowDirty && !WriteOutWindow())
        return 0;
    const uint64_t at = m_Position;
    const bool inWindow = at >= m_WindowStart && at + size <= m_WindowStart + m_WindowLength;
    // Reads load whole aligned pages: position 5000 gives page 4096. A read that crosses a page
    // end skips the load.
    const uint64_t page = at - at % kWindowSize;
    if (!inWindow && at + size <= page + kWindowSize)
    {
        uint64_t read = 0;
        if (!m_Accessor.ReadAt(page, kWindowSize, m_Window, &read))
        {
            m_WindowLength = 0;
            m_Ok = false;
            return 0;
        }
        m_WindowStart = page;
        m_WindowLength = read;
    }
    // Near the file end the page may come back short, so the range is tested again before copying.
    if (at >= m_WindowStart && at + size <= m_WindowStart + m_WindowLength)
    {
        std::memcpy(destination, m_Window + (at - m_WindowStart), size);
        m_Position = at + size;
        return count;
    }
    uint64_t read = 0;
    if (!m_Accessor.ReadAt(at, size, destination, &read) || read < size)
    {
        m_Ok = false;
        return size_t(read / elementSize);
    }
    m_Position = at + size;
    return count;
}

size_t DerozGeoStream::Write(const void* const source, const size_t elementSize, const size_t count)
{
    const uint64_t size = uint64_t(elementSize) * count;
    if (size == 0)
        return 0;
    const uint64_t at = m_Position;
    // The start may touch the window's end but not lie beyond it, or unwritten bytes would form a
    // gap.
    const auto fitsWindow = [&]
    { return at >= m_WindowStart && at + size <= m_WindowStart + kWindowSize && at <= m_WindowStart + m_WindowLength; };
    if (!fitsWindow())
    {
        if (!WriteOutWindow())
            return 0;
        // Emptying the window also keeps a large direct write from leaving stale bytes cached.
        m_WindowLength = 0;
        m_WindowStart = at;
    }
    if (fitsWindow())
    {
        std::memcpy(m_Window + (at - m_WindowStart), source, size);
        if (at + size - m_WindowStart > m_WindowLength)
            m_WindowLength = at + size - m_WindowStart;
        m_WindowDirty = true;
        m_Position = at + size;
        return count;
    }
    uint64_t written = 0;
    if (!m_Accessor.WriteAt(at, size, source, &written) || written < size)
    {
        m_Ok = false;
        return 0;
    }
    m_Position = at + size;
    return count;
}
