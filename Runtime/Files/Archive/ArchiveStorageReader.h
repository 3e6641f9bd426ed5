#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/FileEntry.h"

class IDecompressor;

// One open archive: its header, block table and directory, and reads of the
// uncompressed stream at any offset from any thread. Stored blocks are read
// straight from the file; compressed blocks are decoded whole into a cache
// shared by all readers; streamed blocks are decoded in windows of 128 KiB.
// Reference counted (starts at 1; the last Release frees it with label File).
//
// Lock order: cacheMutex, then fileMutex (a cache entry is never loaded under
// cacheMutex, so in practice only fileMutex is held around file reads).
class ArchiveStorageReader : public ThreadSharedObject
{
public:
    // Read statuses of a block (also Initialize's codes for 0, 1 and -1).
    enum Status : int32_t
    {
        kStatusOk = 0,
        kStatusNeedMoreData = 1,
        kStatusDecodeError = -1,
        kStatusReadError = -2,
    };

    static constexpr uint32_t kStreamWindowSize = 131072;

    ArchiveStorageReader();
    ~ArchiveStorageReader() override;

    // A new reader (label File) with one reference.
    static ArchiveStorageReader* Create();
    void Release() { ThreadSharedObject::Release(MemoryLabel::File); }

    // 0 success, 1 short read, -1 open failure or a layout (or values) this
    // engine does not accept; -1 is logged. On success the file stays open
    // once; CloseFile when not reading at once.
    int32_t Initialize(const char* path, uint64_t base);
    int32_t Initialize(const FileEntry& entry, uint64_t base);

    // Counted open and close; the last close frees every cached block.
    bool OpenFile();
    void CloseFile();

    // Reads the uncompressed stream. True with fewer bytes than asked when
    // the data is not there yet (a file still arriving); false outside the
    // stream or on a read or decode error.
    bool Read(uint64_t offset, uint64_t size, void* destination, uint64_t* bytesRead);

    bool HasStreamedCompressedBlocks() const;
    uint64_t GetUncompressedSize() const { return m_UncompressedStarts.empty() ? 0 : m_UncompressedStarts.back(); }

    const ArchiveStorageHeader& GetHeader() const { return m_Header; }
    const ArchiveBlocksInfo& GetBlocksInfo() const { return m_BlocksInfo; }
    // Complete once IsDirectoryComplete answers true; not changed afterwards.
    const ArchiveDirectory& GetDirectory() const { return m_Directory; }
    bool IsDirectoryComplete() const { return m_DirectoryComplete.load(std::memory_order_acquire); }
    const dynamic_array<uint64_t>& GetUncompressedStarts() const { return m_UncompressedStarts; }
    const dynamic_array<uint64_t>& GetCompressedStarts() const { return m_CompressedStarts; }
    const EngineString& GetNodePrefix() const { return m_NodePrefix; }
    void SetNodePrefix(const char* prefix) { m_NodePrefix = prefix != nullptr ? prefix : ""; }
    const char* GetPath() const { return m_FileEntry.GetPath(); }

    // Whole compressed blocks decoded so far (diagnostics and tests).
    uint32_t GetWholeBlockLoadCount() const { return m_WholeBlockLoads.load(std::memory_order_relaxed); }
    size_t GetCachedBlockCount();

private:
    struct CachedBlock;

    int32_t ReadHeader(uint64_t base);
    int32_t ReadCurrentBlocksInfo(uint64_t base);
    bool ValidateLayout(uint64_t base) const;
    void BuildStarts();
    void CreateDecompressors();
    IDecompressor* GetDecompressor(int32_t type) const;

    int32_t ReadFromBlock(uint32_t blockIndex, uint32_t inBlock, uint32_t length, uint8_t* destination,
                          uint32_t* copied);
    CachedBlock* FindOrAcquireCachedBlock(uint32_t blockIndex, uint32_t inBlock, int32_t* status);
    CachedBlock* AcquireCachedBlockLocked(uint32_t blockIndex);
    void ReleaseCachedBlock(CachedBlock* entry);
    void ResetCachedBlock(CachedBlock& entry, uint32_t blockIndex);
    void DestroyCachedBlocks();
    int32_t LoadWholeBlock(CachedBlock& entry);
    int32_t DecompressNextWindow(CachedBlock& entry);
    bool ReadRaw(uint64_t compressedOffset, uint64_t length, void* destination, uint64_t* count);
    uint64_t GetFileSize();

    void CollectDirectory(uint64_t offset, const void* bytes, uint64_t count);
    int32_t ScanOldDirectory(const uint8_t* bytes, uint64_t size);
    void AcceptDirectory(ArchiveDirectory& directory, bool valid);

    ArchiveStorageHeader m_Header;
    ArchiveBlocksInfo m_BlocksInfo;
    ArchiveDirectory m_Directory;
    dynamic_array<uint64_t> m_UncompressedStarts;
    dynamic_array<uint64_t> m_CompressedStarts;

    // The directory of an older web archive lies at the start of its LZMA
    // data; it is gathered from the reads that pass by.
    Mutex m_DirectoryMutex;
    dynamic_array<uint8_t> m_DirectoryCollector;
    uint64_t m_DirectoryScanPosition;
    uint32_t m_DirectoryScanNodes;
    std::atomic<bool> m_DirectoryComplete;

    FileEntry m_FileEntry;
    FileAccessor m_File;
    uint64_t m_DataStart;
    int32_t m_OpenCount;
    Mutex m_FileMutex;

    EngineString m_NodePrefix;

    dynamic_array<CachedBlock*> m_CachedBlocks;
    Mutex m_CacheMutex;
    int32_t m_StampCounter;

    IDecompressor* m_Decompressors[kCompressionTypeCount + 1];
    bool m_SkipLzmaSizeField;
    std::atomic<uint32_t> m_WholeBlockLoads;
};
