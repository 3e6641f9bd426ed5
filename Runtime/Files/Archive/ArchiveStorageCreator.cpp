/*
 * Turns a stream of uncompressed bytes into an archive file. Create opens the output, BeginBlock
 * picks the compression, AddData passes bytes to WriteChunk or WriteStream through m_Input, and
 * Complete writes the tables and the header. Those two writers share the running totals, the CRC
 * and the block list, which Complete later turns into sizes and checks. BeginBlock has to succeed
 * before AddData, EndBlock or Complete can. m_Input either owns staged bytes or is a temporary
 * view of the caller's memory, so how it is emptied matters.
 */
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"

#include <algorithm>

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/Memory/MemoryFile.h"

namespace
{
constexpr uint64_t kCopyPieceSize = 32768;
constexpr uint32_t kStreamOutputSize = 131072;
// Largest uncompressedSize a block can record; AddData splits streams at this size.
constexpr uint32_t kMaxBlockSize = 0xFFFFFFFF;
// Level asked of the blocks-info compressor (when one exists).
constexpr int32_t kBlocksInfoCompressionLevel = 5;

// Create and CopyStagedData both build the name here, so the file written is the one read back:
// "a.bin" gives "a.bin.tmp".
TempString StagingPath(const EngineString& path)
{
    TempString staging{std::string_view(path)};
    staging += ".tmp";
    return staging;
}
} // namespace

ArchiveStorageCreator::ArchiveStorageCreator()
    : m_UncompressedWritten(0), m_CompressedWritten(0), m_Crc(CRC32Init()), m_CompressionLevel(5),
      m_ChunkSize(kStreamedChunkSize), m_Compressor(nullptr), m_StreamState(nullptr),
      m_Input(MemoryLabel::DynamicArray), m_Output(MemoryLabel::DynamicArray), m_CurrentBlock{0, 0, 0},
      m_BlockBegun(false)
{
}

// The stream state was made by the compressor, so it has to be ended while the compressor still
// exists.
ArchiveStorageCreator::~ArchiveStorageCreator()
{
    if (m_Compressor != nullptr && m_StreamState != nullptr)
        m_Compressor->EndStream(m_StreamState);
    DeleteCompressor(m_Compressor, MemoryLabel::File);
    // The input may view the caller's memory; never free that.
    m_Input.clear_dealloc();
}

// The format takes one string, which is not always the archive's path: AddNode passes a node name
// and Create the path it tried to open.
void ArchiveStorageCreator::LogError(const char* format, const char* path)
{
    ErrorString(FormatString(format, path));
}

bool ArchiveStorageCreator::Create(const char* path, const bool blocksInfoAfterHeader, const bool oldWebSignature)
{
    m_Path = path;
    m_NodeNames.clear();
    m_Header = ArchiveStorageHeader();
    if (!blocksInfoAfterHeader)
        m_Header.flags |= kBlocksInfoAtFileEnd;
    if (oldWebSignature)
        m_Header.SetWebSignature();

    std::fill(std::begin(m_BlocksInfo.hash), std::end(m_BlocksInfo.hash), uint8_t(0));
    m_BlocksInfo.blocks.clear();
    m_Directory.clear();
    m_UncompressedWritten = 0;
    m_CompressedWritten = 0;
    m_Crc = CRC32Init();

    // Blocks info placed after the header pushes the data back by its own size, which depends on
    // the final number of blocks and nodes. The data therefore waits in the staging file until
    // Complete knows that size.
    const TempString openedPath = blocksInfoAfterHeader ? StagingPath(m_Path) : TempString(std::string_view(m_Path));
    if (!m_File.Open(openedPath.c_str(), kFileOpenWrite))
    {
        LogError("Unable to open archive file for writing: '%s'", openedPath.c_str());
        return false;
    }
    // The staging file gets no header region, so it holds block data alone; CopyStagedData relies
    // on this when it compares its byte count with m_CompressedWritten.
    return blocksInfoAfterHeader || ReserveHeader();
}

// The header region is zero-filled now and written last.
bool ArchiveStorageCreator::ReserveHeader()
{
    // Seeking to the end after the truncate leaves the write position at exactly GetHeaderSize(),
    // where the next data or blocks info has to start.
    if (!m_File.Truncate(m_Header.GetHeaderSize()) || !m_File.Seek(0, kFileSeekEnd))
    {
        LogError("Unable to reserve header in the archive file: '%s'", m_Path.c_str());
        return false;
    }
    return true;
}

bool ArchiveStorageCreator::BeginBlock(const bool streamed, const int32_t compressionType, const int32_t level,
                                       const uint32_t chunkSize)
{
    // A block still open is finished under its old compressor and flags, before anything below
    // replaces them.
    if (m_BlockBegun && !EndBlock(true))
        return false;
    // With a chunk size of 0, AddData's pieces would be 0 bytes long and its loop would never end.
    if (!streamed && chunkSize == 0)
        return false;

    // A compressor of the same type is kept and, for a streamed block, its stream is restarted. If
    // the restart fails, the state is dropped and the code below tries once more with a fresh one.
    // Another type, including none, discards the compressor, so a null m_Compressor means "store
    // the bytes" in both writers.
    if (m_Compressor != nullptr)
    {
        const bool otherType = m_Compressor->GetCompressionType() != compressionType;
        if (otherType || (streamed && !m_Compressor->BeginStream(&m_StreamState, level)))
        {
            if (m_StreamState != nullptr)
                m_Compressor->EndStream(m_StreamState);
            m_StreamState = nullptr;
            if (otherType)
            {
                DeleteCompressor(m_Compressor, MemoryLabel::File);
                m_Compressor = nullptr;
            }
        }
    }

    m_ChunkSize = chunkSize;
    m_CompressionLevel = level;
    if (compressionType != kCompressionNone && m_Compressor == nullptr)
    {
        m_Compressor = CreateCompressor(compressionType, MemoryLabel::File);
        if (m_Compressor == nullptr)
            return false;
    }
    // LZ4 has no stream mode, so streamed blocks are stored in this engine.
    if (streamed && m_Compressor != nullptr && m_StreamState == nullptr &&
        !m_Compressor->BeginStream(&m_StreamState, m_CompressionLevel))
        return false;

    // Sizes start at 0 and grow in WriteStream. For chunked blocks this serves as a template:
    // WriteChunk takes the flags and puts in the compression each chunk really got.
    m_CurrentBlock = StorageBlock{
        0, 0, static_cast<uint16_t>((compressionType & kBlockCompressionMask) | (streamed ? kBlockStreamed : 0))};
    m_BlockBegun = true;
    return true;
}

bool ArchiveStorageCreator::AddData(const void* bytes, const uint64_t length)
{
    if (!m_BlockBegun)
    {
        LogError("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str());
        return false;
    }

    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    if (m_CurrentBlock.IsStreamed())
    {
        // Streamed input only passes through m_Input as a view, so bytes here would be left over
        // from chunked staging and would be lost by the assignment below.
        if (!m_Input.empty())
        {
            LogError("Compression buffer must not be used for the streamed block!", m_Path.c_str());
            return false;
        }
        // Block sizes are 32-bit: a stream that would pass 4 GiB - 1 bytes
        // continues in a new block with the same flags.
        uint64_t left = length;
        while (left > 0)
        {
            // With 0xFFFFFFF0 bytes in the block and 32 more arriving, room is 15: the first piece
            // is 15 bytes and closes the block, and the other 17 open the next one.
            const uint64_t room = kMaxBlockSize - m_CurrentBlock.uncompressedSize;
            const uint64_t piece = std::min(left, room);
            m_Input.assign_external(const_cast<uint8_t*>(source), const_cast<uint8_t*>(source) + piece);
            // A piece that exactly fills the block closes it too, so the next pass never starts
            // with a room of 0.
            const bool closesBlock = piece == room;
            const bool written = WriteStream(closesBlock);
            // Detached before the result is looked at, so the view of the caller's memory does not
            // outlive this call even when the write fails.
            m_Input.clear_dealloc();
            if (!written)
                return false;
            // The final write ended the compressor's stream; the following block needs a new one,
            // even if its data only comes with a later call.
            if (closesBlock && m_Compressor != nullptr &&
                !m_Compressor->BeginStream(&m_StreamState, m_CompressionLevel))
                return false;
            source += piece;
            left -= piece;
        }
        return true;
    }

    uint64_t left = length;
    while (left > 0)
    {
        // Tops up the staged chunk first. With a chunk size of 100, 30 bytes staged and 250
        // arriving, the pieces are 70 (copied, completes a chunk), 100 (viewed, no copy) and 80
        // (copied, stays staged for the next call or EndBlock).
        const uint64_t piece = std::min<uint64_t>(left, m_ChunkSize - m_Input.size());
        if (m_Input.empty() && piece == m_ChunkSize)
            m_Input.assign_external(const_cast<uint8_t*>(source), const_cast<uint8_t*>(source) + piece);
        else
            m_Input.insert(m_Input.end(), source, source + piece);
        source += piece;
        left -= piece;
        // A viewed piece is always a whole chunk, so it is written in the same pass; only copied
        // bytes wait between calls.
        if (m_Input.size() == m_ChunkSize && !WriteChunk())
            return false;
    }
    return true;
}

// A short write counts as a failure, because the recorded block sizes must match what is in the
// file.
bool ArchiveStorageCreator::WriteBytes(const void* bytes, const uint64_t length)
{
    uint64_t written = 0;
    return m_File.Write(length, bytes, &written) && written == length;
}

bool ArchiveStorageCreator::WriteChunk()
{
    // Ending a block with nothing staged adds no entry, so EndBlock can be repeated on chunked
    // data.
    if (m_Input.empty())
        return true;

    const uint32_t staged = static_cast<uint32_t>(m_Input.size());
    // Taken over the input before compression, so the result does not depend on the compressor or
    // on how well a chunk shrinks.
    m_Crc = CRC32Update(m_Crc, m_Input.data(), staged);

    const void* stored = m_Input.data();
    uint32_t storedSize = staged;
    int32_t usedType = kCompressionNone;
    if (m_Compressor != nullptr)
    {
        // The output is given only as much room as the input takes, since a larger result would be
        // thrown away. A failed Compress is not an error here: the chunk is stored as it is.
        m_Output.resize_uninitialized(staged);
        uint32_t compressedSize = staged;
        // Kept only when it saves bytes; a chunk that does not shrink is stored.
        if (m_Compressor->Compress(m_Input.data(), staged, m_Output.data(), &compressedSize, m_CompressionLevel) &&
            compressedSize < staged)
        {
            stored = m_Output.data();
            storedSize = compressedSize;
            usedType = m_Compressor->GetCompressionType();
        }
    }

    if (!WriteBytes(stored, storedSize))
    {
        LogError("Failed to write compressed chunk to the archive '%s'!", m_Path.c_str());
        return false;
    }

    m_UncompressedWritten += staged;
    m_CompressedWritten += storedSize;
    // The compression bits name what was really used, so one block begun with compression can
    // yield both compressed and stored entries. A 1000-byte chunk that compresses to 1000 is
    // recorded as uncompressed, one that reaches 999 as compressed.
    m_BlocksInfo.blocks.push_back(
        StorageBlock{staged, storedSize,
                     static_cast<uint16_t>((m_CurrentBlock.flags & ~uint16_t(kBlockCompressionMask)) | usedType)});
    // An owned buffer is just emptied for the next chunk, while a view has to let go of the
    // caller's memory.
    if (m_Input.owns_data())
        m_Input.clear();
    else
        m_Input.clear_dealloc();
    m_CurrentBlock.uncompressedSize = 0;
    m_CurrentBlock.compressedSize = 0;
    return true;
}

bool ArchiveStorageCreator::WriteStream(const bool final)
{
    // A final call goes on even without input, because the compressor may still hold output to
    // flush.
    if (m_Input.empty() && !final)
        return true;

    const uint64_t inputLength = m_Input.size();
    uint64_t written = 0;
    if (m_Compressor == nullptr)
    {
        m_Crc = CRC32Update(m_Crc, m_Input.data(), inputLength);
        if (inputLength > 0 && !WriteBytes(m_Input.data(), inputLength))
        {
            LogError("Failed to write compressed stream to the archive '%s'!", m_Path.c_str());
            return false;
        }
        written = inputLength;
    }
    else
    {
        uint64_t given = 0;
        m_Output.resize_uninitialized(kStreamOutputSize);
        // Each pass offers all remaining input and takes at most kStreamOutputSize bytes of
        // output. A final call keeps going with null input until a pass neither consumes nor
        // produces anything, which means the stream is drained.
        for (;;)
        {
            const uint8_t* const source = m_Input.data() + given;
            // Goes in as the bytes on offer and comes back as the bytes consumed. The cast loses
            // nothing, as AddData never passes more than kMaxBlockSize bytes.
            uint32_t sourceSize = static_cast<uint32_t>(inputLength - given);
            uint32_t outputSize = kStreamOutputSize;
            if (!m_Compressor->CompressStream(m_StreamState, sourceSize > 0 ? source : nullptr, &sourceSize,
                                              m_Output.data(), &outputSize, final && given + sourceSize == inputLength))
            {
                LogError("Failed to compress stream when creating archive '%s'!", m_Path.c_str());
                return false;
            }
            // Every uncompressed byte enters the CRC once, when consumed.
            m_Crc = CRC32Update(m_Crc, source, sourceSize);
            given += sourceSize;
            if (outputSize == 0 && sourceSize == 0)
                break;
            if (outputSize > 0 && !WriteBytes(m_Output.data(), outputSize))
            {
                LogError("Failed to write compressed stream to the archive '%s'!", m_Path.c_str());
                return false;
            }
            written += outputSize;
            // Without final, output the compressor still holds back may stay there; a later call
            // collects it and adds it to the same block's compressedSize.
            if (given == inputLength && !final)
                break;
        }
    }

    m_UncompressedWritten += inputLength;
    m_CurrentBlock.uncompressedSize += static_cast<uint32_t>(inputLength);
    m_CompressedWritten += written;
    m_CurrentBlock.compressedSize += static_cast<uint32_t>(written);
    // A block with no bytes on either side is not recorded. One without input still is if the
    // compressor wrote something, since those bytes are in the file and need an entry. Zeroing the
    // sizes but not the flags lets the next block continue in the same mode.
    if (final && (m_CurrentBlock.uncompressedSize != 0 || m_CurrentBlock.compressedSize != 0))
    {
        m_BlocksInfo.blocks.push_back(m_CurrentBlock);
        m_CurrentBlock.uncompressedSize = 0;
        m_CurrentBlock.compressedSize = 0;
    }
    return true;
}

bool ArchiveStorageCreator::EndBlock(const bool final)
{
    if (!m_BlockBegun)
    {
        LogError("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str());
        return false;
    }
    // Chunked data ignores final: whatever is staged becomes a block, even if it is shorter than
    // the chunk size.
    if (!m_CurrentBlock.IsStreamed())
        return WriteChunk();
    // Streamed data is written as it arrives: nothing is staged here.
    return WriteStream(final);
}

bool ArchiveStorageCreator::AddNode(const char* path, const uint32_t flags, const uint64_t offset, const uint64_t size)
{
    const EngineString name(path);
    // Maps the name to the index the node will have in m_Directory; emplace refuses a name that is
    // already there.
    const auto inserted = m_NodeNames.emplace(name, static_cast<uint32_t>(m_Directory.size()));
    if (!inserted.second)
    {
        LogError("Node '%s' already exists in the archive", path);
        return false;
    }

    uint64_t end = 0;
    // The overlap test below adds offset and size without a check, which is sound because each
    // node in the directory has passed this one.
    if (__builtin_add_overflow(offset, size, &end))
    {
        LogError("Node '%s' has a range past the end of any archive", path);
        return false;
    }
    // Ranges are half-open: beside a node at 0 with size 100, one at offset 100 is accepted and
    // one at 99 is refused. An empty node is refused strictly inside another but accepted at its
    // edge.
    for (const ArchiveNode& existing : m_Directory)
    {
        ErrorAndReturnValueIf(
            existing.offset < end && offset < existing.offset + existing.size,
            FormatString("Node '%s' overlaps with existing node '%s' in the archive", path, existing.path.c_str()),
            false);
    }
    m_Directory.push_back(ArchiveNode{offset, size, flags, name});
    return true;
}

bool ArchiveStorageCreator::Complete(uint32_t* crc)
{
    // Flushes the last partial chunk or the stream's tail, so the totals, CRC and block list are
    // final before they are used. It fails if no block was ever begun.
    if (!EndBlock(true))
    {
        LogError("Unable to process final block of to archive file: '%s'", m_Path.c_str());
        return false;
    }

    const uint64_t headerSize = m_Header.GetHeaderSize();
    const bool blocksInfoAtEnd = (m_Header.flags & kBlocksInfoAtFileEnd) != 0;
    // In staged mode m_File has been the staging file so far. It is closed before being read back,
    // and m_File then moves to the real path with the header region reserved.
    if (!blocksInfoAtEnd)
    {
        if (!m_File.Close())
        {
            LogError("Failed to close temporary archive file: '%s'", m_Path.c_str());
            return false;
        }
        if (!m_File.Open(m_Path.c_str(), kFileOpenWrite))
        {
            LogError("Unable to open final archive file for writing: %s", m_Path.c_str());
            return false;
        }
        if (!ReserveHeader())
            return false;
    }

    const uint32_t finalCrc = CRC32Finalize(m_Crc);
    // Lands at the current position: after the data when the blocks info goes to the end, or right
    // after the header when staged. The staged data has to follow it, so the copy comes second.
    if (!WriteBlocksInfoAndDirectory(headerSize))
    {
        LogError("Unable to write directory to archive file: '%s'", m_Path.c_str());
        return false;
    }
    if (!blocksInfoAtEnd && !CopyStagedData())
        return false;

    // The header comes last because its sizes and flags are only filled in by
    // WriteBlocksInfoAndDirectory; it goes over the region reserved at the start.
    if (!m_File.Seek(0, kFileSeekBegin))
    {
        LogError("Unable to seek archive file: '%s'", m_Path.c_str());
        return false;
    }
    if (!WriteArchiveHeader(m_File, m_Header))
    {
        LogError("Unable to write header to archive file: '%s'", m_Path.c_str());
        return false;
    }

    // The file must be exactly header, blocks info and data. A 50-byte header, 80 bytes of stored
    // info and 1000 bytes of data must give 1130.
    const uint64_t expected = m_CompressedWritten + headerSize + m_Header.compressedBlocksInfoSize;
    const uint64_t actual = m_File.Size();
    ErrorAndReturnValueIf(actual != expected,
                          FormatString("Mismatching archive size: '%s'. Expected %llu, got %llu", m_Path.c_str(),
                                       static_cast<unsigned long long>(expected),
                                       static_cast<unsigned long long>(actual)),
                          false);
    if (!m_File.Close())
    {
        LogError("Failed to close archive file: '%s'", m_Path.c_str());
        return false;
    }
    // Set only on full success; after a failure the caller's value is unchanged.
    if (crc != nullptr)
        *crc = finalCrc;
    return true;
}

bool ArchiveStorageCreator::WriteBlocksInfoAndDirectory(const uint64_t headerSize)
{
    // Computed up front to size the buffer exactly. It has to fit 32 bits because the header's two
    // blocks info sizes are stored that way.
    const uint64_t planned = GetBlocksInfoSize(m_BlocksInfo.blocks.size()) + GetDirectoryInfoSize(m_Directory);
    if (planned > UINT32_MAX)
        return false;

    dynamic_array<uint8_t> serialised(planned, MemoryLabel::TempAlloc);
    {
        // The scope ends the accessor's use of the memory before the bytes are compressed or
        // written. Ending at any position but planned means the size functions and the writers
        // disagree, and is refused.
        FileAccessor buffer;
        if (!buffer.Open(
                CreateMemoryFileEntry(MemoryLabel::TempAlloc, kFileOpenReadWrite, serialised.data(), planned, false),
                kFileOpenReadWrite) ||
            !WriteBlocksInfo(buffer, m_BlocksInfo) || !WriteDirectoryInfo(buffer, m_Directory) ||
            buffer.Position() != planned)
            return false;
        buffer.Close();
    }

    // Compressed only when a compressor for it exists and it saves bytes.
    const void* stored = serialised.data();
    uint32_t storedSize = static_cast<uint32_t>(planned);
    uint32_t storedType = kCompressionNone;
    dynamic_array<uint8_t> compressed(MemoryLabel::TempAlloc);
    if (ICompressor* compressor = CreateCompressor(kCompressionLZ4HC, MemoryLabel::File))
    {
        compressed.resize_uninitialized(planned);
        // Starts as the capacity of the output buffer and comes back as the size produced.
        uint32_t compressedSize = storedSize;
        if (compressor->Compress(serialised.data(), storedSize, compressed.data(), &compressedSize,
                                 kBlocksInfoCompressionLevel) &&
            compressedSize < storedSize)
        {
            stored = compressed.data();
            storedSize = compressedSize;
            storedType = kCompressionLZ4HC;
        }
        DeleteCompressor(compressor, MemoryLabel::File);
    }

    if (!WriteBytes(stored, storedSize))
        return false;
    // Replaces the low seven bits with the directory flag and the compression really used; higher
    // flag bits stay as they were.
    m_Header.flags = (m_Header.flags & ~uint32_t(0x7F)) | kDirectoryInBlocksInfo | storedType;
    m_Header.compressedBlocksInfoSize = storedSize;
    m_Header.uncompressedBlocksInfoSize = static_cast<uint32_t>(planned);
    // The same sum that Complete checks against the real file size.
    m_Header.size = storedSize + headerSize + m_CompressedWritten;
    return true;
}

bool ArchiveStorageCreator::CopyStagedData()
{
    const TempString stagingPath = StagingPath(m_Path);
    FileAccessor staging;
    if (!staging.Open(stagingPath.c_str(), kFileOpenRead))
    {
        LogError("Unable to open temporary archive file for reading: '%s'", stagingPath.c_str());
        return false;
    }

    dynamic_array<uint8_t> piece(kCopyPieceSize, MemoryLabel::TempAlloc);
    uint64_t copied = 0;
    for (;;)
    {
        uint64_t count = 0;
        // End of file and a read error both leave the loop here, as does a failed write below; the
        // byte count after the loop tells a full copy from a broken one.
        if (!staging.Read(kCopyPieceSize, piece.data(), &count) || count == 0)
            break;
        if (!WriteBytes(piece.data(), count))
            break;
        copied += count;
    }
    if (copied != m_CompressedWritten)
    {
        LogError("Copying data failed when creating archive file: '%s'", m_Path.c_str());
        return false;
    }
    // Closed first, since some platforms refuse to delete an open file. Only a full copy gets this
    // far, so after a failed one the staging file stays on disk.
    staging.Close();
    GetFileSystem()->Delete(stagingPath.c_str(), false);
    return true;
}
