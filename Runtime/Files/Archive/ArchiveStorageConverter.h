#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"

class ArchiveStorageConverter;
class ArchiveStorageCreator;
class ArchiveStorageReader;
class FileAccessor;
class MemoryFile;
class RingBufferMemoryFileData;

// Told by the converter when the source archive's pieces become known. Called
// on the converter's worker thread (or inside Feed in synchronous mode).
class IArchiveStorageConverterListener
{
public:
    // The header and block table are known: open the output with BeginOutput.
    // False aborts the conversion.
    virtual bool OnArchiveHeader(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
    // The directory is complete. False aborts the conversion.
    virtual bool OnArchiveDirectory(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;

protected:
    ~IArchiveStorageConverterListener() = default;
};

// Writes an archive that arrives piece by piece (a download) to a file while
// it arrives: copied byte for byte when its blocks already have the wanted
// compression, otherwise decoded and written again in the wanted one.
//
// Threads: the owner calls Feed, End and the queries on one thread; in
// threaded mode a worker runs the steps (and so the listener and BeginOutput).
// The input ring buffer is the only structure both touch and it locks itself;
// the queries read fields the worker writes (momentarily stale at worst).
class ArchiveStorageConverter
{
public:
    enum StepResult : int32_t
    {
        kStepDone = 0,
        kStepNeedMoreData = 1,
        kStepError = -1,
    };

    static constexpr uint64_t kInputBlockSize = 65536;
    static constexpr uint32_t kCopyBufferSize = 32768;

    ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool threaded);
    ~ArchiveStorageConverter();
    ArchiveStorageConverter(const ArchiveStorageConverter&) = delete;
    ArchiveStorageConverter& operator=(const ArchiveStorageConverter&) = delete;

    void SetPriority(int32_t priority);
    // 0 accepted, 1 (synchronous mode) more data needed, -1 error.
    int32_t Feed(const void* bytes, uint64_t length);
    // Only from OnArchiveHeader, once: chooses copy or recompression.
    bool BeginOutput(const char* path, int32_t compressionType, uint32_t chunkSize);
    // Finishes the conversion on the calling thread. crc: the CRC-32 of the
    // uncompressed data when recompressed, 0 when copied.
    bool End(uint32_t* crc);

    float GetProgress() const;
    uint64_t GetArchiveSize() const;
    uint64_t GetEstimatedOutputSize() const;
    // Null until the source directory is complete.
    const ArchiveDirectory* GetDirectory() const;
    bool HasFailed() const { return m_Failed.load(std::memory_order_acquire); }
    bool IsCopying() const { return m_RawOutput != nullptr; }
    // How often the worker has gone to sleep on its wake semaphore, waiting
    // for input or for End; it never polls.
    uint32_t GetWorkerSleepCount() const { return m_WorkerSleeps.load(std::memory_order_acquire); }

private:
    static void* WorkerEntry(void* userData);
    void WorkerLoop();
    int32_t Step();
    int32_t ParseHeader();
    bool ReportDirectoryWhenComplete(int32_t& result);
    int32_t CopyStep();
    int32_t RecompressStep();
    // The feeder is throttled only while the conversion consumes input: a
    // block larger than the ring would otherwise stall both sides.
    void UnthrottleWhenStarved();
    void ThrottleAgain();
    void DiscardConsumedInput();

    IArchiveStorageConverterListener* m_Listener;
    RingBufferMemoryFileData* m_InputData; // referenced through m_InputFile
    MemoryFile* m_InputFile;
    uint64_t m_Fed;
    uint64_t m_Consumed;
    ArchiveStorageReader* m_Reader;
    uint64_t m_BytesNeeded;
    std::atomic<uint64_t> m_Processed;
    std::atomic<uint64_t> m_Total;
    // Published after m_Reader is set; m_Reader then stays until destruction.
    std::atomic<bool> m_HeaderParsed;
    bool m_DirectoryReported;
    FileAccessor* m_RawOutput;
    ArchiveStorageCreator* m_Creator;
    dynamic_array<uint8_t> m_Buffer;
    uint32_t m_ChunkSize;
    bool m_Throttled;

    Thread m_Worker;
    Semaphore m_Wake;
    std::atomic<bool> m_SuppressWake;
    std::atomic<uint32_t> m_WorkerSleeps;
    std::atomic<bool> m_Failed;
    const bool m_Threaded;
};
