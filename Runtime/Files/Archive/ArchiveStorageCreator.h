#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"

class ICompressor;

// Writes a current-layout archive: blocks as data arrives, then the blocks
// info with the directory, then the header. Used by one thread at a time;
// every failure logs one message naming the archive and answers false.
class ArchiveStorageCreator
{
public:
    static constexpr uint32_t kStreamedChunkSize = 0xFFFFFFFF;

    ArchiveStorageCreator();
    ~ArchiveStorageCreator();
    ArchiveStorageCreator(const ArchiveStorageCreator&) = delete;
    ArchiveStorageCreator& operator=(const ArchiveStorageCreator&) = delete;

    // blocksInfoAfterHeader false: the blocks info goes to the end of the file
    // and data is written in place; true: data is staged in path + ".tmp".
    bool Create(const char* path, bool blocksInfoAfterHeader, bool oldWebSignature);
    // Chunked (streamed false): one block per chunkSize bytes, compressed one
    // by one. Streamed: one block decoded incrementally (chunk size ignored).
    bool BeginBlock(bool streamed, int32_t compressionType, int32_t level, uint32_t chunkSize);
    bool AddData(const void* bytes, uint64_t length);
    bool EndBlock(bool final);
    // A node over the uncompressed stream; duplicates and overlaps refused.
    bool AddNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size);
    // The CRC-32 of every uncompressed byte added, in order.
    bool Complete(uint32_t* crc);

    const ArchiveStorageHeader& GetHeader() const { return m_Header; }
    const ArchiveBlocksInfo& GetBlocksInfo() const { return m_BlocksInfo; }
    const ArchiveDirectory& GetDirectory() const { return m_Directory; }

private:
    bool WriteChunk();
    bool WriteStream(bool final);
    bool WriteBytes(const void* bytes, uint64_t length);
    bool WriteBlocksInfoAndDirectory(uint64_t headerSize);
    bool ReserveHeader();
    bool CopyStagedData();
    void LogError(const char* format, const char* path);

    using NodeNameMap = std::map<EngineString, uint32_t, std::less<EngineString>,
                                 STLLabelAllocator<std::pair<const EngineString, uint32_t>, MemoryLabel::File>>;

    EngineString m_Path;
    FileAccessor m_File;
    NodeNameMap m_NodeNames;
    ArchiveStorageHeader m_Header;
    ArchiveBlocksInfo m_BlocksInfo;
    ArchiveDirectory m_Directory;
    uint64_t m_UncompressedWritten;
    uint64_t m_CompressedWritten;
    uint32_t m_Crc;
    int32_t m_CompressionLevel;
    uint32_t m_ChunkSize;
    ICompressor* m_Compressor;
    void* m_StreamState;
    dynamic_array<uint8_t> m_Input;
    dynamic_array<uint8_t> m_Output;
    StorageBlock m_CurrentBlock;
    bool m_BlockBegun;
};
