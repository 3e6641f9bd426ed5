#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

class Semaphore;

// A byte stream from exactly one writer thread to exactly one reader thread
// through a ring buffer, without locks: each side works on its own position
// and publishes how far it has got; a side that runs out of room or data spins,
// then sleeps on its own semaphore until the other side publishes. The same
// type serves as a growable single-thread buffer and as a read-only view.
//
// The reader must make exactly the same sequence of reservations (sizes and
// alignments) as the writer did.
class StreamBuffer
{
public:
    enum Mode : int32_t
    {
        kModeThreaded = 0,
        kModeReadOnly = 1, // also the state of a buffer that is not created
        kModeGrowable = 2,
    };

    // Called with true just before a side sleeps and with false after it wakes.
    using WaitCallback = void (*)(bool sleeping);
    // Called while the reader spins; true when it did useful work.
    using IdleCallback = bool (*)();

    static constexpr int32_t kDefaultMinimumGrowth = 8192;
    static constexpr int32_t kDefaultSpinCount = 10000;
    static constexpr uint32_t kStreamingMarker = 1234;

    StreamBuffer();
    StreamBuffer(Mode mode, int32_t size);
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    void Create(Mode mode, int32_t size);
    void CreateReadOnly(const void* data, int32_t size);
    void Destroy();
    void Reset();

    void* GetBuffer() const { return m_Buffer; }
    Mode GetMode() const { return m_Mode; }
    // Bytes written so far in growable mode, the buffer size otherwise.
    int32_t GetCurrentSize() const;
    // Data longer than this goes through the streaming calls.
    int32_t GetStreamingThreshold() const { return m_Size / 2; }

    // Writer side. A reservation that can never be satisfied (larger than the
    // ring, or any write to a read-only view) is logged and answers null.
    void* GetWritePointer(uint32_t size, uint32_t alignment);
    template <class T>
    bool WriteValueType(const T& value, uint32_t alignment = alignof(T));
    void WriteSubmitData();
    void WriteStreamingData(const void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize);

    // Reader side. Reading past the data of a view or a growable buffer, or a
    // reservation larger than the ring, is logged and answers null.
    const void* GetReadPointer(uint32_t size, uint32_t alignment);
    template <class T>
    bool ReadValueType(T& value, uint32_t alignment = alignof(T));
    void ReadReleaseData();
    // The bytes read so far go back to the writer as soon as the reader has
    // to wait for more. A reader that releases only at chosen points calls it
    // where nothing read before is still in use, so that a writer filling the
    // ring with bytes the reader never releases cannot stall both sides.
    void ReadReleaseOnWait()
    {
        m_Reader.releasableEnd = m_Reader.base + m_Reader.position;
        m_Reader.releaseOnWait = true;
    }
    // destination may be null to skip the block.
    void ReadStreamingData(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize);

    void SetReaderWaitCallback(WaitCallback callback) { m_ReaderWaitCallback = callback; }
    void SetWriterWaitCallback(WaitCallback callback) { m_WriterWaitCallback = callback; }
    void SetReaderIdleCallback(IdleCallback callback) { m_ReaderIdleCallback = callback; }
    void SetSpinCount(int32_t spinCount) { m_SpinCount = spinCount; }
    void SetMinimumGrowth(int32_t bytes) { m_MinimumGrowth = bytes; }
    // Seconds each side has spent asleep.
    double GetReaderWaitTime() const { return m_Reader.totalWait; }
    double GetWriterWaitTime() const { return m_Writer.totalWait; }

private:
    // Positions, limits and bases are running byte counts modulo 2^32; only
    // their differences are used.
    struct alignas(64) SideState
    {
        uint32_t position = 0;
        uint32_t limit = 0;
        uint32_t base = 0;           // stream bytes before the current pass over the ring
        uint32_t otherPublished = 0; // the other side's published position, as last read
        uint32_t releasableEnd = 0;  // reader: may be published when it has to wait
        bool releaseOnWait = false;
        double totalWait = 0.0;
    };

    static uint32_t AlignUp(const uint32_t value, const uint32_t alignment)
    {
        return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
    }

    bool WrapRingReservation(SideState& side, uint32_t& begin, uint32_t& end);
    bool HandleWriteOverflow(uint32_t& begin, uint32_t& end);
    bool HandleReadOverflow(uint32_t& begin, uint32_t& end);
    uint32_t ComputeWriterLimit();
    uint32_t ComputeReaderLimit();
    void SignalReader();
    void SignalWriter();
    void ReleaseBeforeWait();
    // Sleeps on the side's semaphore after its waiting flag was raised.
    void Sleep(Semaphore* semaphore, WaitCallback callback, double& totalWait);
    void InitializeFields();

    Mode m_Mode;
    uint8_t* m_Buffer;
    int32_t m_Size;
    int32_t m_MinimumGrowth;
    int32_t m_SpinCount;
    Semaphore* m_WriterSemaphore;
    Semaphore* m_ReaderSemaphore;
    WaitCallback m_ReaderWaitCallback;
    WaitCallback m_WriterWaitCallback;
    IdleCallback m_ReaderIdleCallback;

    alignas(64) std::atomic<int32_t> m_WriterWaiting;
    alignas(64) std::atomic<int32_t> m_ReaderWaiting;
    alignas(64) std::atomic<uint32_t> m_ReaderPublished;
    alignas(64) std::atomic<uint32_t> m_WriterPublished;
    SideState m_Reader;
    SideState m_Writer;
};

inline void* StreamBuffer::GetWritePointer(const uint32_t size, const uint32_t alignment)
{
    uint32_t begin = AlignUp(m_Writer.position, alignment);
    uint32_t end = begin + size;
    if (end > m_Writer.limit && !HandleWriteOverflow(begin, end))
        return nullptr;
    m_Writer.position = end;
    return m_Buffer + begin;
}

inline const void* StreamBuffer::GetReadPointer(const uint32_t size, const uint32_t alignment)
{
    uint32_t begin = AlignUp(m_Reader.position, alignment);
    uint32_t end = begin + size;
    if (end > m_Reader.limit && !HandleReadOverflow(begin, end))
        return nullptr;
    m_Reader.position = end;
    return m_Buffer + begin;
}

template <class T>
bool StreamBuffer::WriteValueType(const T& value, const uint32_t alignment)
{
    void* const destination = GetWritePointer(sizeof(T), alignment);
    if (destination == nullptr)
        return false;
    std::memcpy(destination, &value, sizeof(T));
    return true;
}

template <class T>
bool StreamBuffer::ReadValueType(T& value, const uint32_t alignment)
{
    const void* const source = GetReadPointer(sizeof(T), alignment);
    if (source == nullptr)
        return false;
    std::memcpy(&value, source, sizeof(T));
    return true;
}
