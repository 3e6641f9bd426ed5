/*
 * Passes bytes from a writer to a reader through one buffer, which is a view of the caller's
 * memory, a growable block, or a ring shared by two threads. In the ring, each side keeps a
 * position and a base that grows by the ring size at each wrap; their sum is the running count it
 * publishes. The other side derives its limit from that count, and when a reservation passes the
 * limit it spins and then sleeps until more is published. Written bytes become visible to a
 * threaded reader only once submitted.
 */
#include "Runtime/Core/Buffers/StreamBuffer.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
// min(size, max(0, difference)) on the running counts.
uint32_t ClampLimit(const uint32_t difference, const int32_t size)
{
    // Read as signed, so that a count still behind this side's base gives 0: a difference of 90 -
    // 100 clamps to 0, not to size.
    const int32_t signedDifference = static_cast<int32_t>(difference);
    return static_cast<uint32_t>(std::min(size, std::max(0, signedDifference)));
}
} // namespace

StreamBuffer::StreamBuffer()
    : m_Mode(kModeReadOnly), m_Buffer(nullptr), m_Size(0), m_MinimumGrowth(kDefaultMinimumGrowth),
      m_SpinCount(kDefaultSpinCount), m_WriterSemaphore(nullptr), m_ReaderSemaphore(nullptr),
      m_ReaderWaitCallback(nullptr), m_WriterWaitCallback(nullptr), m_ReaderIdleCallback(nullptr), m_WriterWaiting(0),
      m_ReaderWaiting(0), m_ReaderPublished(0), m_WriterPublished(0)
{
}

StreamBuffer::StreamBuffer(const Mode mode, const int32_t size) : StreamBuffer()
{
    Create(mode, size);
}

StreamBuffer::~StreamBuffer()
{
    Destroy();
}

void StreamBuffer::InitializeFields()
{
    m_Reader = SideState();
    m_Writer = SideState();
    m_ReaderPublished.store(0);
    m_WriterPublished.store(0);
    m_ReaderWaiting.store(0);
    m_WriterWaiting.store(0);
}

void StreamBuffer::Create(const Mode mode, const int32_t size)
{
    Destroy();
    m_Mode = mode;
    m_Size = std::max(size, 0);
    if (m_Size != 0)
        m_Buffer = static_cast<uint8_t*>(
            MallocWithLabel(static_cast<size_t>(m_Size), 64, MemoryLabel::Utility, 0, __FILE__, __LINE__));
    InitializeFields();
    m_Writer.limit = static_cast<uint32_t>(m_Size);
    if (mode == kModeThreaded)
    {
        // Only this mode sleeps; in the others the waiting flags stay 0, so SignalReader and
        // SignalWriter do not touch the null semaphores.
        m_WriterSemaphore = NewWithLabel<Semaphore>(MemoryLabel::Utility);
        m_ReaderSemaphore = NewWithLabel<Semaphore>(MemoryLabel::Utility);
    }
}

// The memory stays the caller's and must outlive the view; the read-only mode keeps Destroy from
// freeing it.
void StreamBuffer::CreateReadOnly(const void* data, const int32_t size)
{
    Destroy();
    m_Mode = kModeReadOnly;
    m_Buffer = static_cast<uint8_t*>(const_cast<void*>(data));
    m_Size = std::max(size, 0);
    InitializeFields();
    m_Reader.limit = static_cast<uint32_t>(m_Size);
    m_WriterPublished.store(static_cast<uint32_t>(m_Size));
}

void StreamBuffer::Destroy()
{
    // The mode tells whether the buffer is owned, so this test comes before the mode is reset.
    if (m_Mode != kModeReadOnly && m_Buffer != nullptr)
        FreeWithLabel(m_Buffer, MemoryLabel::Utility);
    DeleteWithLabel(m_WriterSemaphore, MemoryLabel::Utility);
    DeleteWithLabel(m_ReaderSemaphore, MemoryLabel::Utility);
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    m_Mode = kModeReadOnly;
    m_Buffer = nullptr;
    m_Size = 0;
    InitializeFields();
}

void StreamBuffer::Reset()
{
    InitializeFields();
    m_Writer.limit = static_cast<uint32_t>(m_Size);
    if (m_Mode == kModeReadOnly)
    {
        m_Reader.limit = static_cast<uint32_t>(m_Size);
        m_WriterPublished.store(static_cast<uint32_t>(m_Size));
    }
}

int32_t StreamBuffer::GetCurrentSize() const
{
    return m_Mode == kModeGrowable ? static_cast<int32_t>(m_Writer.position) : m_Size;
}

void StreamBuffer::WriteSubmitData()
{
    // The count is stored before the waiting flag is tested, while a side going to sleep raises
    // its flag before it tests the count again. At least one of them therefore notices the other,
    // and no wake-up is lost.
    m_WriterPublished.store(m_Writer.base + m_Writer.position, std::memory_order_seq_cst);
    SignalReader();
}

void StreamBuffer::ReadReleaseData()
{
    // From here on the writer may overwrite these bytes, so the reader must be done with them.
    m_ReaderPublished.store(m_Reader.base + m_Reader.position, std::memory_order_seq_cst);
    SignalWriter();
}

void StreamBuffer::ReleaseBeforeWait()
{
    if (!m_Reader.releaseOnWait)
        return;
    m_Reader.releaseOnWait = false;
    // Only forward: an explicit release may already have passed the mark.
    const uint32_t published = m_ReaderPublished.load(std::memory_order_relaxed);
    // The signed difference holds across 32-bit wrap-around: a mark of 5 is 10 ahead of
    // 0xFFFFFFFB, while a mark of 300 is 20 behind 320 and is dropped.
    if (static_cast<int32_t>(m_Reader.releasableEnd - published) <= 0)
        return;
    m_ReaderPublished.store(m_Reader.releasableEnd, std::memory_order_seq_cst);
    SignalWriter();
}

void StreamBuffer::SignalReader()
{
    int32_t expected = 1;
    // Whoever swaps the flag from 1 to 0 signals, so one sleep gets one signal even if both
    // threads come here.
    if (m_ReaderWaiting.compare_exchange_strong(expected, 0))
        m_ReaderSemaphore->Signal();
}

void StreamBuffer::SignalWriter()
{
    int32_t expected = 1;
    if (m_WriterWaiting.compare_exchange_strong(expected, 0))
        m_WriterSemaphore->Signal();
}

uint32_t StreamBuffer::ComputeWriterLimit()
{
    m_Writer.otherPublished = m_ReaderPublished.load(std::memory_order_acquire);
    // Relative to the writer's base: with a ring of 100, base 200 and 170 released, the limit is
    // 70, since bytes 70 to 99 are not released yet.
    return ClampLimit(static_cast<uint32_t>(m_Size) + m_Writer.otherPublished - m_Writer.base, m_Size);
}

uint32_t StreamBuffer::ComputeReaderLimit()
{
    m_Reader.otherPublished = m_WriterPublished.load(std::memory_order_acquire);
    // With base 200, a published 230 allows reading up to 30; 190 means the writer has not come
    // round yet and gives 0.
    return ClampLimit(m_Reader.otherPublished - m_Reader.base, m_Size);
}

void StreamBuffer::Sleep(Semaphore* semaphore, const WaitCallback callback, double& totalWait)
{
    if (callback != nullptr)
        callback(true);
    const uint64_t start = GetMachAbsoluteTime();
    semaphore->WaitForSignal();
    const uint64_t elapsed = MachTicksToNanoseconds(GetMachAbsoluteTime() - start);
    totalWait += static_cast<double>(static_cast<float>(static_cast<double>(elapsed) * 1e-9));
    if (callback != nullptr)
        callback(false);
}

// Both sides must reserve the same sizes in the same order, so that they wrap at the same place.
// In a ring of 100, begin 90 and end 110 become 0 and 20 while base grows by 100, so the running
// count also covers the 10 skipped bytes.
bool StreamBuffer::WrapRingReservation(SideState& side, uint32_t& begin, uint32_t& end)
{
    // Such a reservation could never be satisfied: report it instead of waiting.
    ErrorAndReturnValueIf(
        end - begin > static_cast<uint32_t>(m_Size),
        FormatString("Stream buffer reservation of %u bytes is larger than the ring of %d bytes", end - begin, m_Size),
        false);
    if (end > static_cast<uint32_t>(m_Size))
    {
        // Wrap: the bytes between the old position and the end are skipped.
        end -= begin;
        begin = 0;
        side.position = 0;
        side.base += static_cast<uint32_t>(m_Size);
    }
    return true;
}

// Makes room for the bytes from begin to end or answers false. A wrap changes both, so the caller
// must go on with the values left in them.
bool StreamBuffer::HandleWriteOverflow(uint32_t& begin, uint32_t& end)
{
    if (m_Mode == kModeGrowable)
    {
        const int64_t grown = static_cast<int64_t>(m_Size) + std::max<int64_t>(end - begin, m_MinimumGrowth);
        // end decides when begin was aligned past the old end: size 100, minimum growth 500, begin
        // 128 and end 628 give 628, not 600.
        const int64_t newSize = std::max<int64_t>(grown, end);
        ErrorAndReturnValueIf(newSize > INT32_MAX, FormatString("Stream buffer cannot grow beyond %d bytes", INT32_MAX),
                              false);
        // The block may move, which invalidates pointers from earlier reservations.
        m_Buffer = static_cast<uint8_t*>(
            ReallocWithLabel(m_Buffer, static_cast<size_t>(newSize), 16, MemoryLabel::Utility, 0, __FILE__, __LINE__));
        m_Size = static_cast<int32_t>(newSize);
        m_Writer.limit = static_cast<uint32_t>(m_Size);
        return true;
    }
    ErrorAndReturnValueIf(m_Mode != kModeThreaded, "Stream buffer write to a read-only view", false);
    if (!WrapRingReservation(m_Writer, begin, end))
        return false;

    uint32_t limit = ComputeWriterLimit();
    if (end > limit)
    {
        // Everything reserved so far has been written: publish it, so that a
        // reader waiting for data can make room.
        WriteSubmitData();
    }
    int32_t spins = 0;
    // The spin count is not reset after a sleep, so a wake-up with too little room leads straight
    // to the next sleep.
    while (end > limit)
    {
        if (spins < m_SpinCount)
        {
            ++spins;
            YieldProcessor();
            limit = ComputeWriterLimit();
            continue;
        }
        // If the reader published just before the flag went up, it saw no waiter and sent no
        // signal; comparing with this count catches that.
        const uint32_t lastSeen = m_Writer.otherPublished;
        m_WriterWaiting.fetch_add(1);
        if (m_ReaderPublished.load() != lastSeen)
            SignalWriter(); // the reader moved meanwhile: the coming wait returns at once
        SignalReader();
        Sleep(m_WriterSemaphore, m_WriterWaitCallback, m_Writer.totalWait);
        limit = ComputeWriterLimit();
    }
    m_Writer.limit = limit;
    return true;
}

bool StreamBuffer::HandleReadOverflow(uint32_t& begin, uint32_t& end)
{
    if (m_Mode != kModeThreaded)
    {
        // A view or a growable buffer holds only what was written into it.
        const uint32_t available = m_Mode == kModeGrowable ? m_Writer.position : static_cast<uint32_t>(m_Size);
        if (end <= available)
        {
            m_Reader.limit = available;
            return true;
        }
        ErrorString(FormatString("Stream buffer read of %u bytes at %u passes the end of its %u bytes of data",
                                 end - begin, begin, available));
        return false;
    }
    if (!WrapRingReservation(m_Reader, begin, end))
        return false;

    uint32_t limit = ComputeReaderLimit();
    // Done only when the reader is about to wait, because the writer may itself be stuck until
    // these bytes are released.
    if (end > limit)
        ReleaseBeforeWait();
    int32_t spins = 0;
    while (end > limit)
    {
        if (m_ReaderIdleCallback != nullptr)
        {
            if (m_ReaderIdleCallback())
            {
                // The callback did some work, so the spin count starts over before the reader may
                // sleep.
                spins = 0;
                limit = ComputeReaderLimit();
                continue;
            }
            YieldProcessor();
        }
        if (spins < m_SpinCount)
        {
            ++spins;
            YieldProcessor();
            limit = ComputeReaderLimit();
            continue;
        }
        const uint32_t lastSeen = m_Reader.otherPublished;
        m_ReaderWaiting.fetch_add(1);
        if (m_WriterPublished.load() != lastSeen)
            SignalReader();
        SignalWriter();
        Sleep(m_ReaderSemaphore, m_ReaderWaitCallback, m_Reader.totalWait);
        limit = ComputeReaderLimit();
    }
    m_Reader.limit = limit;
    return true;
}

// Stores the size, then the data in chunks, each padded and followed by a marker: size 10 in
// chunks of 4 with alignment 4 gives lengths 4, 4 and 2, the last padded to 4. chunkSize must not
// be 0, or the loop would not advance.
void StreamBuffer::WriteStreamingData(const void* data, const uint32_t size, const uint32_t alignment,
                                      const uint32_t chunkSize)
{
    if (!WriteValueType<uint32_t>(size))
        return;
    const uint32_t padding = std::max<uint32_t>(alignment, 4);
    const uint32_t beginAlignment = alignment > 4 ? alignment : 1;
    const uint8_t* const source = static_cast<const uint8_t*>(data);
    for (uint32_t offset = 0; offset < size; offset += chunkSize)
    {
        const uint32_t length = std::min(chunkSize, size - offset);
        void* const destination = GetWritePointer(AlignUp(length, padding), beginAlignment);
        if (destination == nullptr)
            return;
        std::memcpy(destination, source + offset, length);
        WriteValueType<uint32_t>(kStreamingMarker);
        // Submitting each chunk lets the reader free room meanwhile, so the data may be larger
        // than the ring as long as each chunk fits.
        WriteSubmitData();
    }
    // Publishes the stored size when size is 0 and the loop did not run.
    WriteSubmitData();
}

// size, alignment and chunkSize must equal the writer's, as the chunks are split by these
// arguments.
void StreamBuffer::ReadStreamingData(void* destination, const uint32_t size, const uint32_t alignment,
                                     const uint32_t chunkSize)
{
    uint32_t storedSize = 0;
    if (!ReadValueType<uint32_t>(storedSize) || size == 0)
        return;
    const uint32_t padding = std::max<uint32_t>(alignment, 4);
    const uint32_t beginAlignment = alignment > 4 ? alignment : 1;
    uint8_t* const target = static_cast<uint8_t*>(destination);
    for (uint32_t offset = 0; offset < size; offset += chunkSize)
    {
        const uint32_t length = std::min(chunkSize, size - offset);
        const void* const source = GetReadPointer(AlignUp(length, padding), beginAlignment);
        if (source == nullptr)
            return;
        // A null destination still walks through the chunks, so the stream stays in step.
        if (target != nullptr)
            std::memcpy(target + offset, source, length);
        uint32_t marker = 0;
        ReadValueType<uint32_t>(marker);
        ReadReleaseData();
    }
}
