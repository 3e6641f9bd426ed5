/*
 * Gives random access to the uncompressed bytes of an archive, even while its file is still
 * arriving. Initialize reads and validates the header, builds the tables of block starts and
 * creates the decompressors; Read then maps an offset to blocks. Stored blocks are read straight
 * from the file, compressed ones through CachedBlock entries holding a whole block or a moving
 * window. m_FileMutex guards the file, m_CacheMutex the entry list and m_DirectoryMutex the
 * gathering of a directory. Bytes that have not arrived make a read short, not failed. The
 * directory of older web archives is gathered from the bytes Read returns.
 */
#include "Runtime/Files/Archive/ArchiveStorageReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Files/Memory/MemoryFile.h"

namespace
{
// Marks an entry that holds no block. It must be tested for before blockIndex is used as an index.
constexpr uint32_t kNoBlock = 0xFFFFFFFF;
// The older web framing puts an 8-byte size field after the 5 LZMA
// property bytes; the decoder must not see it.
constexpr uint64_t kLzmaPropertiesSize = 5;
constexpr uint64_t kLzmaSizeFieldSize = 8;
// Pause between two looks at an entry that another reader is loading.
constexpr double kBusyPollSeconds = 0.01;

// Parses bytes in memory through a memory file, as the format readers take
// a stream.
template <typename Parse>
int32_t ParseMemory(const void* bytes, const uint64_t size, Parse parse)
{
    // The memory file's size is what bounds the counts in the format readers. The const_cast goes
    // with an entry that is opened for reading.
    FileAccessor accessor;
    if (!accessor.Open(CreateMemoryFileEntry(MemoryLabel::File, kFileOpenRead, const_cast<void*>(bytes), size, false),
                       kFileOpenRead))
        return kArchiveReadShort;
    const int32_t result = parse(accessor);
    accessor.Close();
    return result;
}

// The decoder allocates the dictionary its properties name (up to 4 GiB),
// but a stream never refers further back than the bytes it has produced: a
// dictionary of the block's size (or of what its compressed bytes can decode
// to, when that is less) decodes it the same. Beyond that, dictionaries are
// held to 256 MiB, four times what the largest standard encoder preset uses,
// so that a small download cannot make the reader reserve gigabytes.
void LimitLzmaDictionary(dynamic_array<uint8_t>& input, const uint32_t uncompressedSize, const uint32_t compressedSize)
{
    constexpr uint32_t kMinDictionarySize = 4096;
    // A block too short to hold the property bytes has no dictionary size to change.
    if (input.size() < kLzmaPropertiesSize)
        return;
    // Byte 0 holds the packed coder parameters; the dictionary size follows in bytes 1 to 4,
    // lowest byte first.
    uint8_t* const size = input.data() + 1;
    const uint32_t dictionarySize =
        uint32_t(size[0]) | (uint32_t(size[1]) << 8) | (uint32_t(size[2]) << 16) | (uint32_t(size[3]) << 24);
    // A block claiming 1 MiB from 10 compressed bytes can reach 10 * 16384 + 4096 = 167936 bytes,
    // and that becomes the limit.
    const uint64_t reachable =
        std::min<uint64_t>(uncompressedSize, GetMaxDecompressedSize(kCompressionLZMA, compressedSize));
    constexpr uint64_t kMaxDictionarySize = 256 * 1024 * 1024;
    // The cap of 256 MiB is applied before the cast, so the value fits 32 bits. Tiny blocks still
    // get the 4096 bytes that LZMA uses as its smallest dictionary.
    const uint32_t limit = std::max(static_cast<uint32_t>(std::min(reachable, kMaxDictionarySize)), kMinDictionarySize);
    if (dictionarySize <= limit)
        return;
    // Changes the copy in memory only, in the byte order the decoder reads; a smaller size already
    // in the stream is left as it is.
    for (int i = 0; i < 4; ++i)
        size[i] = static_cast<uint8_t>(limit >> (8 * i));
}

bool AddWithoutOverflow(const uint64_t a, const uint64_t b, uint64_t& sum)
{
    // sum receives the wrapped value on overflow, so callers must not use it after false.
    return !__builtin_add_overflow(a, b, &sum);
}
} // namespace

// One slot of the block cache. A whole block is loaded once and then shared by its readers, while
// a streamed block's entry belongs to a single reader, who moves its window forward. That is why
// refCount and busy are separate: refCount keeps the entry from being reused, busy keeps others
// from its contents.
struct ArchiveStorageReader::CachedBlock
{
    uint32_t blockIndex = kNoBlock;
    // Position of data[0] within the uncompressed block; 0 for a whole block.
    uint32_t windowStart = kNoBlock;
    // The decoded bytes: the entire block or the current window, cut to what was really decoded.
    dynamic_array<uint8_t> data{MemoryLabel::File};
    // Readers using the entry; changed under cacheMutex except the release.
    std::atomic<int32_t> refCount{0};
    // Set while a whole block loads, or while one reader owns a streamed
    // block's window.
    std::atomic<int32_t> busy{0};
    // Recency for reuse: the smallest is taken first.
    std::atomic<int32_t> stamp{0};
    // Decoder state of a streamed block. It must be ended by the decompressor of the type that
    // began it, so blockIndex may not change before that is settled.
    void* streamState = nullptr;
    // Compressed bytes as read from the file; for a streamed block just the latest piece.
    dynamic_array<uint8_t> input{MemoryLabel::File};
    // How much of input the stream decoder has taken.
    uint32_t inputConsumed = 0;
    // Compressed bytes of the block fetched so far, which is where the next piece is read.
    uint32_t compressedRead = 0;

    bool TryTakeBusy()
    {
        // Does not wait: false means another thread has the entry. The acquire order pairs with
        // the release in ClearBusy, so the new owner sees what the last one wrote.
        int32_t expected = 0;
        return busy.compare_exchange_strong(expected, 1, std::memory_order_acquire);
    }
    void ClearBusy() { busy.store(0, std::memory_order_release); }
};

ArchiveStorageReader::ArchiveStorageReader()
    : m_DirectoryCollector(MemoryLabel::File), m_DirectoryScanPosition(0), m_DirectoryScanNodes(0),
      m_DirectoryComplete(false), m_DataStart(0), m_OpenCount(0), m_CachedBlocks(MemoryLabel::File), m_StampCounter(0),
      m_Decompressors(), m_SkipLzmaSizeField(false), m_WholeBlockLoads(0)
{
}

ArchiveStorageReader::~ArchiveStorageReader()
{
    // Must come before the decompressors are deleted, because open streams are ended through them.
    DestroyCachedBlocks();
    for (IDecompressor*& decompressor : m_Decompressors)
    {
        DeleteDecompressor(decompressor, MemoryLabel::File);
        decompressor = nullptr;
    }
    if (m_OpenCount > 0)
        m_File.Close();
}

ArchiveStorageReader* ArchiveStorageReader::Create()
{
    return NewWithLabel<ArchiveStorageReader>(MemoryLabel::File);
}

int32_t ArchiveStorageReader::Initialize(const char* path, const uint64_t base)
{
    const FileEntry entry(path);
    return Initialize(entry, base);
}

int32_t ArchiveStorageReader::Initialize(const FileEntry& entry, const uint64_t base)
{
    // The steps depend on each other: ValidateLayout rules out the overflows that BuildStarts does
    // not check, and Read needs both the starts and the decompressors. On success the file stays
    // open and its open count is kept until CloseFile or the destructor.
    m_FileEntry = entry;
    if (!OpenFile())
    {
        ErrorString(FormatString("Unable to open archive file: %s", m_FileEntry.GetPath()));
        // Needed although the open failed, since OpenFile counted the attempt.
        CloseFile();
        return kArchiveReadUnknown;
    }

    int32_t result = ReadHeader(base);
    if (result == kArchiveReadOk && !ValidateLayout(base))
        result = kArchiveReadUnknown;
    if (result != kArchiveReadOk)
    {
        // A short result is returned without a logged error, as the rest of the file may still be
        // on its way.
        if (result == kArchiveReadUnknown)
            ErrorString(FormatString("Unable to read header from archive file: %s", m_FileEntry.GetPath()));
        CloseFile();
        return result;
    }

    BuildStarts();
    CreateDecompressors();
    return kArchiveReadOk;
}

int32_t ArchiveStorageReader::ReadHeader(const uint64_t base)
{
    // The archive may begin inside a larger file; base is where its signature is.
    if (base > static_cast<uint64_t>(INT64_MAX) || !m_File.Seek(static_cast<int64_t>(base), kFileSeekBegin))
        return kArchiveReadShort;

    int32_t result = ReadArchiveSignature(m_File, m_Header);
    if (result != kArchiveReadOk)
        return result;

    if (m_Header.HasSignature(kArchiveSignatureArchive) || m_Header.HasSignature(kArchiveSignatureRaw))
    {
        result = ReadArchiveOrRawHeader(m_File, base, m_Header, m_BlocksInfo, m_Directory);
        // The directory was read along with the header, so Read has nothing to gather.
        if (result == kArchiveReadOk)
            m_DirectoryComplete.store(true, std::memory_order_release);
    }
    else if (m_Header.HasSignature(kArchiveSignatureWeb))
    {
        // The directory comes with the first uncompressed bytes read.
        result = ReadOldHeader(m_File, m_Header, m_BlocksInfo);
    }
    else
    {
        result = ReadCurrentHeader(m_File, m_Header);
        if (result == kArchiveReadOk)
            result = ReadCurrentBlocksInfo(base);
    }
    if (result != kArchiveReadOk)
        return result;

    // Turns the data offset into a file position. Every later block read is relative to
    // m_DataStart.
    if (!AddWithoutOverflow(base, m_Header.GetDataOffset(), m_DataStart))
        return kArchiveReadUnknown;
    if (m_Header.HasSignature(kArchiveSignatureWeb) && !m_BlocksInfo.blocks.empty() &&
        m_BlocksInfo.blocks[0].compressedSize > kLzmaSizeFieldSize)
    {
        // The stored size counts the 8-byte size field, which the decoder is not shown. A stored
        // size of 1000 becomes 992, and ReadRaw steps over the gap.
        m_BlocksInfo.blocks[0].compressedSize -= kLzmaSizeFieldSize;
        m_SkipLzmaSizeField = true;
    }
    return kArchiveReadOk;
}

int32_t ArchiveStorageReader::ReadCurrentBlocksInfo(const uint64_t base)
{
    // Comes after the header is complete, as the place depends on its flags and sizes.
    const uint64_t offset = m_Header.GetBlocksInfoOffset();
    uint64_t position = 0;
    if (offset == kArchiveOffsetUnreachable || !AddWithoutOverflow(base, offset, position) ||
        position > static_cast<uint64_t>(INT64_MAX))
        return kArchiveReadUnknown;

    const int32_t type = static_cast<int32_t>(m_Header.flags & kBlocksInfoCompressionMask);
    IDecompressor* decompressor = nullptr;
    if (type != kCompressionNone)
    {
        decompressor = CreateDecompressor(type, MemoryLabel::File);
        if (decompressor == nullptr)
            return kArchiveReadUnknown;
    }

    // The stored bytes must be in the file before anything is sized by them.
    const uint32_t storedSize = m_Header.compressedBlocksInfoSize;
    // Uncompressed blocks info is sized by the bytes stored, whatever the header gives as its
    // plain size.
    const uint32_t plainSize = type == kCompressionNone ? storedSize : m_Header.uncompressedBlocksInfoSize;
    int32_t result = kArchiveReadOk;
    // GetFileSize takes m_FileMutex itself, so it is called before the lock further down.
    const uint64_t fileSize = GetFileSize();
    // The position is compared first so that the subtraction cannot wrap.
    if (position > fileSize || storedSize > fileSize - position)
        result = kArchiveReadShort;
    else if (plainSize > GetMaxDecompressedSize(type, storedSize))
        result = kArchiveReadUnknown;

    dynamic_array<uint8_t> stored(MemoryLabel::TempAlloc);
    dynamic_array<uint8_t> plain(MemoryLabel::TempAlloc);
    if (result == kArchiveReadOk && storedSize > 0)
    {
        stored.resize_uninitialized(storedSize);
        uint64_t count = 0;
        AutoLock lock(m_FileMutex);
        if (!m_File.ReadAt(position, storedSize, stored.data(), &count) || count != storedSize)
            result = kArchiveReadShort;
    }
    if (result == kArchiveReadOk && decompressor != nullptr)
    {
        plain.resize_uninitialized(plainSize);
        uint32_t consumed = storedSize;
        uint32_t produced = plainSize;
        // Output of any other length than announced is refused, because the parser would otherwise
        // run over bytes that were never decoded.
        if (!decompressor->Decompress(stored.data(), &consumed, plain.data(), &produced) || produced != plainSize)
            result = kArchiveReadShort;
    }
    DeleteDecompressor(decompressor, MemoryLabel::File);
    if (result != kArchiveReadOk)
        return result;

    const dynamic_array<uint8_t>& blocksInfo = decompressor != nullptr ? plain : stored;
    // Without this flag the blocks info ends after the block table and m_Directory stays empty.
    const bool hasDirectory = (m_Header.flags & kDirectoryInBlocksInfo) != 0;
    result = ParseMemory(blocksInfo.data(), blocksInfo.size(),
                         [&](FileAccessor& stream)
                         {
                             int32_t parsed = ReadBlocksInfo(stream, m_BlocksInfo);
                             if (parsed == kArchiveReadOk && hasDirectory)
                                 parsed = ReadDirectoryInfo(stream, m_Header, m_Directory);
                             return parsed;
                         });
    // Set even when the flag is missing, so that Read does not take the archive's data for an
    // older directory.
    if (result == kArchiveReadOk)
        m_DirectoryComplete.store(true, std::memory_order_release);
    return result;
}

bool ArchiveStorageReader::ValidateLayout(const uint64_t base) const
{
    // Running totals are checked at each step, which lets BuildStarts and the reads add the same
    // sizes without tests of their own.
    uint64_t uncompressedTotal = 0;
    uint64_t compressedTotal = 0;
    for (const StorageBlock& block : m_BlocksInfo.blocks)
    {
        if (!AddWithoutOverflow(uncompressedTotal, block.uncompressedSize, uncompressedTotal) ||
            !AddWithoutOverflow(compressedTotal, block.compressedSize, compressedTotal))
            return false;
        // Stored bytes are read in place: they must lie within the block. A
        // whole block must not claim more than its codec can decode to.
        if (block.GetCompressionType() == kCompressionNone && block.uncompressedSize > block.compressedSize)
            return false;
        // Types above kCompressionLZ4HC are let through here. The archive can then still be
        // opened, and LoadWholeBlock refuses the block when it is read.
        if (!block.IsStreamed() &&
            block.uncompressedSize > GetMaxDecompressedSize(block.GetCompressionType(), block.compressedSize) &&
            block.GetCompressionType() <= kCompressionLZ4HC)
            return false;
    }

    // Blocks must end inside the file the header describes (its size field is
    // the whole file even while the file is still arriving).
    uint64_t dataEnd = 0;
    // The 8 bytes taken off the block's size in ReadHeader are added back, as they do take up room
    // in the file.
    if (!AddWithoutOverflow(m_Header.GetDataOffset(), compressedTotal, dataEnd) ||
        (m_SkipLzmaSizeField && !AddWithoutOverflow(dataEnd, kLzmaSizeFieldSize, dataEnd)) ||
        !AddWithoutOverflow(base, dataEnd, dataEnd))
        return false;
    // An unknown size (0) gives no limit to check against.
    if (m_Header.size != 0)
    {
        uint64_t limit = m_Header.size;
        if (m_Header.IsCurrentLayout())
        {
            if (m_Header.compressedBlocksInfoSize > limit)
                return false;
            // The data must end before the blocks info: with a size of 1000 and 100 bytes of
            // blocks info it has to end by 900.
            if ((m_Header.flags & kBlocksInfoAtFileEnd) != 0)
                limit -= m_Header.compressedBlocksInfoSize;
        }
        if (dataEnd - base > limit)
            return false;
    }

    // The directory of an older web archive is still empty at this point; AcceptDirectory makes
    // the same check when it arrives.
    for (const ArchiveNode& node : m_Directory)
    {
        uint64_t nodeEnd = 0;
        if (!AddWithoutOverflow(node.offset, node.size, nodeEnd) || nodeEnd > uncompressedTotal)
            return false;
    }
    return true;
}

void ArchiveStorageReader::BuildStarts()
{
    // One entry more than there are blocks, the last being the total. Sizes 100 and 50 give 0,
    // 100, 150, so Read can find a block by binary search and the end without a special case.
    const size_t blockCount = m_BlocksInfo.blocks.size();
    m_UncompressedStarts.resize_uninitialized(blockCount + 1);
    m_CompressedStarts.resize_uninitialized(blockCount + 1);
    m_UncompressedStarts[0] = 0;
    m_CompressedStarts[0] = 0;
    for (size_t i = 0; i < blockCount; ++i)
    {
        m_UncompressedStarts[i + 1] = m_UncompressedStarts[i] + m_BlocksInfo.blocks[i].uncompressedSize;
        m_CompressedStarts[i + 1] = m_CompressedStarts[i] + m_BlocksInfo.blocks[i].compressedSize;
    }
}

// Made once, before any read, so that concurrent readers only look them up.
void ArchiveStorageReader::CreateDecompressors()
{
    // Blocks of one type share a decompressor, also across threads; what belongs to a single
    // stream is kept in CachedBlock::streamState.
    for (const StorageBlock& block : m_BlocksInfo.blocks)
    {
        const int32_t type = block.GetCompressionType();
        if (type <= kCompressionTypeCount && m_Decompressors[type] == nullptr)
            m_Decompressors[type] = CreateDecompressor(type, MemoryLabel::File);
    }
}

IDecompressor* ArchiveStorageReader::GetDecompressor(const int32_t type) const
{
    // May be null, which the loading code reports as a decode error.
    return type >= 0 && type <= kCompressionTypeCount ? m_Decompressors[type] : nullptr;
}

bool ArchiveStorageReader::HasStreamedCompressedBlocks() const
{
    for (const StorageBlock& block : m_BlocksInfo.blocks)
    {
        // Streamed blocks that are stored do not count, since they are read directly and need no
        // window.
        if (block.IsStreamed() && block.GetCompressionType() != kCompressionNone)
            return true;
    }
    return false;
}

bool ArchiveStorageReader::OpenFile()
{
    AutoLock lock(m_FileMutex);
    // A failed open still counts: the matching CloseFile balances it.
    if (m_OpenCount++ == 0)
        return m_File.Open(m_FileEntry, kFileOpenRead);
    return true;
}

void ArchiveStorageReader::CloseFile()
{
    {
        // The inner scope releases m_FileMutex before m_CacheMutex is taken, so the two are not
        // held together.
        AutoLock lock(m_FileMutex);
        if (m_OpenCount <= 0 || --m_OpenCount > 0)
            return;
        m_File.Close();
    }
    AutoLock lock(m_CacheMutex);
    // Deletes the entries without looking at their reference counts. No read may be running when
    // the last open is closed.
    DestroyCachedBlocks();
}

uint64_t ArchiveStorageReader::GetFileSize()
{
    AutoLock lock(m_FileMutex);
    return m_File.Size();
}

size_t ArchiveStorageReader::GetCachedBlockCount()
{
    AutoLock lock(m_CacheMutex);
    return m_CachedBlocks.size();
}

bool ArchiveStorageReader::Read(const uint64_t offset, const uint64_t size, void* destination, uint64_t* bytesRead)
{
    uint64_t total = 0;
    if (bytesRead != nullptr)
        *bytesRead = 0;
    const size_t blockCount = m_BlocksInfo.blocks.size();
    // An offset at or past the end is a failure, not an empty read. The check also makes sure that
    // the search below finds a block.
    if (blockCount == 0 || offset >= m_UncompressedStarts[blockCount])
        return false;

    // The last block whose start is at or before the offset.
    const uint64_t* const starts = m_UncompressedStarts.data();
    // With starts 0, 100, 150 and offset 120 the first larger start is at index 2, so the block is
    // 1 and inBlock is 20. Blocks of size 0 are passed over, since their start equals the next
    // one.
    size_t blockIndex = static_cast<size_t>(std::upper_bound(starts, starts + blockCount + 1, offset) - starts) - 1;

    uint8_t* const output = static_cast<uint8_t*>(destination);
    bool succeeded = true;
    uint64_t inBlock = offset - starts[blockIndex];
    while (total < size && blockIndex < blockCount)
    {
        const uint32_t blockSize = m_BlocksInfo.blocks[blockIndex].uncompressedSize;
        // Limited to the rest of this block. ReadFromBlock depends on it never being asked for
        // bytes past the block's end.
        const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(size - total, blockSize - inBlock));
        uint32_t copied = 0;
        const int32_t status = ReadFromBlock(static_cast<uint32_t>(blockIndex), static_cast<uint32_t>(inBlock), wanted,
                                             output + total, &copied);
        // Negative statuses are real failures; missing data is handled below and keeps the bytes
        // copied so far.
        if (status < 0)
        {
            succeeded = false;
            break;
        }
        total += copied;
        // A block that is not all there yet ends the read: the bytes after it
        // must not be placed behind a gap.
        if (copied < wanted)
            break;
        ++blockIndex;
        inBlock = 0;
    }

    if (succeeded && total > 0 && !IsDirectoryComplete())
        CollectDirectory(offset, destination, total);
    // After a failure the count is 0, although destination may already have been written to.
    if (bytesRead != nullptr)
        *bytesRead = succeeded ? total : 0;
    return succeeded;
}

int32_t ArchiveStorageReader::ReadFromBlock(const uint32_t blockIndex, const uint32_t inBlock, const uint32_t length,
                                            uint8_t* destination, uint32_t* copied)
{
    *copied = 0;
    const StorageBlock& block = m_BlocksInfo.blocks[blockIndex];
    // Stored blocks bypass the cache. ValidateLayout made sure that their uncompressed size lies
    // within their stored bytes.
    if (block.GetCompressionType() == kCompressionNone)
    {
        uint64_t count = 0;
        if (!ReadRaw(m_CompressedStarts[blockIndex] + inBlock, length, destination, &count))
            return kStatusReadError;
        *copied = static_cast<uint32_t>(count);
        // The file gave fewer bytes than asked for without an error, so the rest may still come.
        return count == length ? kStatusOk : kStatusNeedMoreData;
    }

    int32_t status = kStatusOk;
    // From here to ReleaseCachedBlock this reader holds a reference, and for a streamed block also
    // the window.
    CachedBlock* entry = FindOrAcquireCachedBlock(blockIndex, inBlock, &status);
    if (entry == nullptr)
        return status;

    while (*copied < length)
    {
        const uint32_t position = inBlock + *copied;
        const uint32_t windowEnd = entry->windowStart + static_cast<uint32_t>(entry->data.size());
        // With a window over bytes 1000 to 1999 and 500 bytes wanted from 1800, the first pass
        // copies 200 and the next window has to supply the other 300. The position never lies
        // before the window of a streamed block, as the entry was chosen for that and the position
        // only grows.
        if (position >= entry->windowStart && position < windowEnd)
        {
            const uint32_t count = std::min(length - *copied, windowEnd - position);
            std::memcpy(destination + *copied, entry->data.data() + (position - entry->windowStart), count);
            *copied += count;
            continue;
        }
        // Only a streamed block's window moves; a whole block always holds
        // the position.
        status = block.IsStreamed() ? DecompressNextWindow(*entry) : kStatusDecodeError;
        if (status != kStatusOk)
            break;
    }
    // Runs for every outcome after the entry was obtained; a missed release would keep the entry
    // from ever being reused.
    ReleaseCachedBlock(entry);
    return status;
}

ArchiveStorageReader::CachedBlock*
ArchiveStorageReader::FindOrAcquireCachedBlock(const uint32_t blockIndex, const uint32_t inBlock, int32_t* status)
{
    // The two kinds share the search but not the rules: whole blocks are waited for, while a
    // streamed entry in use is passed over.
    const bool streamed = m_BlocksInfo.blocks[blockIndex].IsStreamed();
    m_CacheMutex.Lock();
    for (size_t i = 0; i < m_CachedBlocks.size(); ++i)
    {
        CachedBlock* const entry = m_CachedBlocks[i];
        if (entry->blockIndex != blockIndex)
            continue;

        if (!streamed)
        {
            // The reference is taken under the mutex, so the entry cannot be
            // reused for another block while this reader waits for its load.
            entry->refCount.fetch_add(1, std::memory_order_relaxed);
            // The mutex must be free during the wait, because a loader that fails needs it to
            // reset the entry.
            m_CacheMutex.Unlock();
            while (entry->busy.load(std::memory_order_acquire) != 0)
                Thread::Sleep(kBusyPollSeconds);
            m_CacheMutex.Lock();
            // Looked at again after the wait, as a failed load leaves kNoBlock here.
            if (entry->blockIndex == blockIndex)
            {
                entry->stamp.store(m_StampCounter++, std::memory_order_relaxed);
                m_CacheMutex.Unlock();
                return entry;
            }
            // Its load failed and the entry was reset: search again, then
            // load the block here.
            entry->refCount.fetch_sub(1, std::memory_order_relaxed);
            // The loop's increment wraps this to 0, so the search starts over from the first
            // entry.
            i = static_cast<size_t>(-1);
            continue;
        }

        // A streamed window belongs to one reader at a time.
        if (!entry->TryTakeBusy())
            continue;
        const uint32_t windowEnd = entry->windowStart + static_cast<uint32_t>(entry->data.size());
        // The position right after the window also fits, since the next decoding step produces it;
        // that is the case of a reader going on where it stopped. A position before the window
        // cannot be reached, as the stream does not run backwards.
        if (entry->windowStart <= inBlock && inBlock <= windowEnd)
        {
            entry->refCount.fetch_add(1, std::memory_order_relaxed);
            entry->stamp.store(m_StampCounter++, std::memory_order_relaxed);
            m_CacheMutex.Unlock();
            return entry;
        }
        // The window has passed the position or has not reached it. The entry is given back and
        // another one decodes the block from its start.
        entry->ClearBusy();
    }

    // Still under the mutex of the search, so two readers cannot both add an entry for the same
    // whole block.
    CachedBlock* const entry = AcquireCachedBlockLocked(blockIndex);
    // Loading happens without the mutex, which lets other blocks be read meanwhile. The entry is
    // protected by its busy flag and reference.
    m_CacheMutex.Unlock();

    *status = streamed ? DecompressNextWindow(*entry) : LoadWholeBlock(*entry);
    // A streamed entry is kept when data is missing, because its decoder can go on later. A whole
    // block is not: it has no partial form worth keeping.
    if (*status >= 0 && (streamed || *status != kStatusNeedMoreData))
    {
        // Lets the waiting readers in. A streamed entry stays busy until ReleaseCachedBlock.
        if (!streamed)
            entry->ClearBusy();
        return entry;
    }

    AutoLock lock(m_CacheMutex);
    // The reset has to come before ClearBusy: waiting readers wake on the flag and then see that
    // the block is gone.
    ResetCachedBlock(*entry, kNoBlock);
    entry->refCount.fetch_sub(1, std::memory_order_relaxed);
    entry->ClearBusy();
    return nullptr;
}

// Called under cacheMutex: the least recently stamped free entry, reset to
// the block, or a new one. The cache grows to the number of concurrent
// readers.
ArchiveStorageReader::CachedBlock* ArchiveStorageReader::AcquireCachedBlockLocked(const uint32_t blockIndex)
{
    CachedBlock* candidate = nullptr;
    for (CachedBlock* const entry : m_CachedBlocks)
    {
        // Both tests are needed, since ReleaseCachedBlock drops the reference of a streamed entry
        // before it clears busy.
        if (entry->refCount.load(std::memory_order_acquire) != 0 || !entry->TryTakeBusy())
            continue;
        if (candidate == nullptr ||
            entry->stamp.load(std::memory_order_relaxed) < candidate->stamp.load(std::memory_order_relaxed))
        {
            // The best entry so far is held busy during the scan, and is let go when an older one
            // turns up.
            if (candidate != nullptr)
                candidate->ClearBusy();
            candidate = entry;
        }
        else
        {
            entry->ClearBusy();
        }
    }

    // All entries are in use, so the list grows instead of making this reader wait.
    if (candidate == nullptr)
    {
        candidate = NewWithLabel<CachedBlock>(MemoryLabel::File);
        candidate->stamp.store(m_StampCounter++, std::memory_order_relaxed);
        // Starts busy like a reused entry, because the caller loads the block next.
        candidate->busy.store(1, std::memory_order_relaxed);
        m_CachedBlocks.push_back(candidate);
    }
    ResetCachedBlock(*candidate, blockIndex);
    // The caller receives the entry with one reference and the busy flag, both of which it has to
    // give back.
    candidate->refCount.store(1, std::memory_order_relaxed);
    return candidate;
}

void ArchiveStorageReader::ReleaseCachedBlock(CachedBlock* entry)
{
    entry->stamp.store(static_cast<int32_t>(GetTimeSinceStartup()), std::memory_order_relaxed);
    // Read while the reference is still held; once it is dropped, a whole block's entry may be
    // given to another block.
    const bool streamed = m_BlocksInfo.blocks[entry->blockIndex].IsStreamed();
    // The release order pairs with the acquire load in AcquireCachedBlockLocked, so whoever reuses
    // the entry does so after this reader's last access.
    entry->refCount.fetch_sub(1, std::memory_order_release);
    if (streamed)
        entry->ClearBusy();
}

void ArchiveStorageReader::ResetCachedBlock(CachedBlock& entry, const uint32_t blockIndex)
{
    // Looked up before blockIndex is overwritten, since the old type decides which decompressor
    // ends the stream.
    const StorageBlock* const oldBlock =
        entry.blockIndex != kNoBlock ? &m_BlocksInfo.blocks[entry.blockIndex] : nullptr;
    const StorageBlock* const newBlock = blockIndex != kNoBlock ? &m_BlocksInfo.blocks[blockIndex] : nullptr;

    // The state is kept when the new block is streamed with the same type, and is then handed to
    // BeginStream again.
    if (entry.streamState != nullptr && oldBlock != nullptr &&
        (newBlock == nullptr || !newBlock->IsStreamed() ||
         newBlock->GetCompressionType() != oldBlock->GetCompressionType()))
    {
        GetDecompressor(oldBlock->GetCompressionType())->EndStream(entry.streamState);
        entry.streamState = nullptr;
    }

    entry.blockIndex = blockIndex;
    entry.windowStart = 0;
    entry.data.clear();
    if (newBlock != nullptr && newBlock->IsStreamed() && newBlock->GetCompressionType() != kCompressionNone)
    {
        IDecompressor* decompressor = GetDecompressor(newBlock->GetCompressionType());
        // If streamState is still null after this, DecompressNextWindow reports a decode error.
        if (decompressor != nullptr)
            decompressor->BeginStream(&entry.streamState);
    }
    entry.input.clear();
    entry.inputConsumed = 0;
    entry.compressedRead = 0;
    entry.stamp.store(m_StampCounter++, std::memory_order_relaxed);
}

void ArchiveStorageReader::DestroyCachedBlocks()
{
    // Needs the block table and the decompressors still in place, and no reader using an entry.
    for (CachedBlock* const entry : m_CachedBlocks)
    {
        if (entry->streamState != nullptr && entry->blockIndex != kNoBlock)
            GetDecompressor(m_BlocksInfo.blocks[entry->blockIndex].GetCompressionType())->EndStream(entry->streamState);
        DeleteWithLabel(entry, MemoryLabel::File);
    }
    m_CachedBlocks.clear_dealloc();
}

int32_t ArchiveStorageReader::LoadWholeBlock(CachedBlock& entry)
{
    // Counts attempts, including those that fail or find the data missing.
    m_WholeBlockLoads.fetch_add(1, std::memory_order_relaxed);
    const StorageBlock& block = m_BlocksInfo.blocks[entry.blockIndex];
    IDecompressor* const decompressor = GetDecompressor(block.GetCompressionType());
    if (decompressor == nullptr)
        return kStatusDecodeError;
    // Also stops the types that ValidateLayout let through, as their limit is 0.
    if (block.uncompressedSize > GetMaxDecompressedSize(block.GetCompressionType(), block.compressedSize))
        return kStatusDecodeError;

    // Nothing is sized by the block before its bytes are in the file.
    const uint64_t compressedStart = m_CompressedStarts[entry.blockIndex];
    const uint64_t fileSize = GetFileSize();
    // For data starting at 100, a block at 1000 with 500 compressed bytes needs a file of at least
    // 1600 bytes.
    if (m_DataStart + compressedStart + block.compressedSize > fileSize)
        return kStatusNeedMoreData;

    uint64_t count = 0;
    entry.data.resize_uninitialized(block.uncompressedSize);
    // Equal sizes mean that the block was stored as it is in spite of its type, so it is read
    // straight into place.
    if (block.compressedSize == block.uncompressedSize)
    {
        if (!ReadRaw(compressedStart, block.compressedSize, entry.data.data(), &count))
            return kStatusReadError;
        if (count != block.compressedSize)
            return kStatusNeedMoreData;
    }
    else
    {
        entry.input.resize_uninitialized(block.compressedSize);
        if (!ReadRaw(compressedStart, block.compressedSize, entry.input.data(), &count))
            return kStatusReadError;
        if (count != block.compressedSize)
            return kStatusNeedMoreData;
        uint32_t consumed = block.compressedSize;
        uint32_t produced = block.uncompressedSize;
        if (!decompressor->Decompress(entry.input.data(), &consumed, entry.data.data(), &produced) ||
            produced != block.uncompressedSize)
            return kStatusDecodeError;
    }
    // The entry now covers the block from its first byte, and the caller lets other readers in.
    entry.windowStart = 0;
    return kStatusOk;
}

int32_t ArchiveStorageReader::DecompressNextWindow(CachedBlock& entry)
{
    const StorageBlock& block = m_BlocksInfo.blocks[entry.blockIndex];
    IDecompressor* const decompressor = GetDecompressor(block.GetCompressionType());
    if (decompressor == nullptr || entry.streamState == nullptr)
        return kStatusDecodeError;

    // The new window begins where the last one ended, which is right even if that one was cut
    // short. On a fresh entry both values are 0.
    entry.windowStart += static_cast<uint32_t>(entry.data.size());
    const uint32_t windowSize = std::min(block.uncompressedSize - entry.windowStart, kStreamWindowSize);
    entry.data.resize_uninitialized(windowSize);
    // The block is already fully decoded. A caller that kept asking for bytes past the end would
    // get this answer each time, hence the limit in Read.
    if (windowSize == 0)
        return kStatusOk;

    const uint64_t compressedStart = m_CompressedStarts[entry.blockIndex];
    const bool lastWindow = entry.windowStart + windowSize == block.uncompressedSize;
    int32_t status = kStatusOk;
    uint32_t produced = 0;
    while (produced < windowSize)
    {
        // New input is fetched only when the old piece is used up, so no compressed byte is
        // skipped or read twice.
        if (entry.inputConsumed == entry.input.size() && entry.compressedRead < block.compressedSize)
        {
            const uint32_t wanted = std::min(block.compressedSize - entry.compressedRead, kStreamWindowSize);
            entry.input.resize_uninitialized(wanted);
            uint64_t count = 0;
            if (!ReadRaw(compressedStart + entry.compressedRead, wanted, entry.input.data(), &count))
            {
                entry.input.clear();
                status = kStatusReadError;
                break;
            }
            // The decoder takes the property bytes in one piece: a file
            // still arriving may not have all of them yet.
            if (entry.compressedRead == 0 && block.GetCompressionType() == kCompressionLZMA &&
                count < std::min<uint64_t>(kLzmaPropertiesSize, block.compressedSize))
            {
                // compressedRead is still 0, so the next call reads the block from its start
                // again, property bytes included.
                entry.input.clear();
                status = kStatusNeedMoreData;
                break;
            }
            // Keeps just the bytes that arrived; the next piece is read from behind them.
            entry.input.resize_uninitialized(static_cast<size_t>(count));
            // Only the first piece contains the property bytes, and they must be changed before
            // the decoder sees them.
            if (entry.compressedRead == 0 && block.GetCompressionType() == kCompressionLZMA)
                LimitLzmaDictionary(entry.input, block.uncompressedSize, block.compressedSize);
            entry.inputConsumed = 0;
            entry.compressedRead += static_cast<uint32_t>(count);
        }

        // Both counts are passed by pointer and work in two directions: available input and free
        // room go in, bytes consumed and produced come out.
        uint32_t available = static_cast<uint32_t>(entry.input.size()) - entry.inputConsumed;
        uint32_t room = windowSize - produced;
        const bool final = lastWindow && entry.compressedRead + available == block.compressedSize;
        if (available == 0 && !final)
        {
            status = kStatusNeedMoreData;
            break;
        }
        if (!decompressor->DecompressStream(entry.streamState, entry.input.data() + entry.inputConsumed, &available,
                                            entry.data.data() + produced, &room, final))
        {
            status = kStatusDecodeError;
            break;
        }
        // The decoder neither took nor gave anything. Without this exit the loop would repeat the
        // same call for ever.
        if (available == 0 && room == 0)
        {
            status = kStatusNeedMoreData;
            break;
        }
        entry.inputConsumed += available;
        produced += room;
    }
    // Cuts off the part that was not decoded, so that the window's end is true for the copy in
    // ReadFromBlock and for the next window's start.
    entry.data.resize_uninitialized(produced);
    return status;
}

// False only when the file read fails; count may be short of length.
bool ArchiveStorageReader::ReadRaw(const uint64_t compressedOffset, const uint64_t length, void* destination,
                                   uint64_t* count)
{
    uint8_t* output = static_cast<uint8_t*>(destination);
    uint64_t offset = compressedOffset;
    uint64_t remaining = length;
    *count = 0;

    AutoLock lock(m_FileMutex);
    // Older web data: the property bytes stay where they are, everything
    // after them is read past the 8-byte size field.
    if (m_SkipLzmaSizeField && offset < kLzmaPropertiesSize && remaining > 0)
    {
        // A read of 10 bytes from offset 3 takes 2 bytes at 3 and the remaining 8 from offset 5,
        // which is at 13 in the file data.
        const uint64_t head = std::min(remaining, kLzmaPropertiesSize - offset);
        uint64_t read = 0;
        if (!m_File.ReadAt(m_DataStart + offset, head, output, &read))
            return false;
        *count += read;
        // Stops at a short head, because bytes read after it would land behind a gap. The short
        // count tells the caller.
        if (read != head)
            return true;
        output += head;
        offset += head;
        remaining -= head;
    }
    if (remaining == 0)
        return true;

    // Compressed offsets leave the size field out; this puts it back for the file position.
    const uint64_t mapped = m_SkipLzmaSizeField ? offset + kLzmaSizeFieldSize : offset;
    uint64_t read = 0;
    if (!m_File.ReadAt(m_DataStart + mapped, remaining, output, &read))
        return false;
    *count += read;
    return true;
}

void ArchiveStorageReader::CollectDirectory(const uint64_t offset, const void* bytes, const uint64_t count)
{
    AutoLock lock(m_DirectoryMutex);
    // Checked again under the mutex, as another reader may have finished the directory since Read
    // looked.
    if (IsDirectoryComplete())
        return;

    // Most reads that start at 0 hold the whole directory: they are looked at
    // in place. Otherwise only reads that continue the gathered bytes are
    // added: a read further on would leave a gap that parses as zeros.
    const uint8_t* gathered = static_cast<const uint8_t*>(bytes);
    uint64_t gatheredSize = count;
    const uint64_t end = m_DirectoryCollector.size();
    if (end > 0 || offset > 0)
    {
        // Useless reads are dropped: those that leave a gap and those that bring nothing new.
        if (end == 0 || offset > end || offset + count <= end)
            return;
        // With 100 bytes gathered, a read of 80 bytes at 60 overlaps by 40, so its last 40 are
        // added and 140 are held.
        const uint8_t* const source = gathered + (end - offset);
        m_DirectoryCollector.insert(m_DirectoryCollector.end(), source, source + (offset + count - end));
        gathered = m_DirectoryCollector.data();
        gatheredSize = m_DirectoryCollector.size();
    }

    const int32_t scan = ScanOldDirectory(gathered, gatheredSize);
    if (scan == kArchiveReadShort)
    {
        // The bytes belong to the caller of Read, so they are copied once it is clear that more
        // are needed. If the collector was in use, it has them already.
        if (end == 0)
            m_DirectoryCollector.assign(gathered, gathered + gatheredSize);
        return;
    }
    ArchiveDirectory directory;
    // Parsed only after the scan found every node complete. A count that cannot fit skips the
    // parsing and is passed on as invalid.
    const bool parsed = scan == kArchiveReadOk && ParseMemory(gathered, gatheredSize,
                                                              [&](FileAccessor& stream) {
                                                                  return ReadOldDirectory(stream, directory);
                                                              }) == kArchiveReadOk;
    AcceptDirectory(directory, parsed);
}

// Walks the gathered bytes (which only ever grow at the end) as far as whole
// nodes go, resuming where the last walk stopped, so gathering a directory
// read by read stays linear. Short
// while nodes are missing; unknown when the count cannot fit the stream.
int32_t ArchiveStorageReader::ScanOldDirectory(const uint8_t* bytes, const uint64_t size)
{
    constexpr uint64_t kMinOldNodeSize = 9;
    if (size < 4)
        return kArchiveReadShort;
    const uint32_t nodeCount =
        (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
    // A stream of 40 bytes has room for (40 - 4) / 9 = 4 nodes. Without this bound a wrong count
    // would keep the gathering going through the whole archive.
    if (GetUncompressedSize() < 4 || nodeCount > (GetUncompressedSize() - 4) / kMinOldNodeSize)
        return kArchiveReadUnknown;

    // The first node comes after the 4-byte count, so 0 can stand for a scan that has not begun.
    if (m_DirectoryScanPosition == 0)
        m_DirectoryScanPosition = 4;
    while (m_DirectoryScanNodes < nodeCount)
    {
        const void* const nameEnd = m_DirectoryScanPosition < size ? std::memchr(bytes + m_DirectoryScanPosition, 0,
                                                                                 size - m_DirectoryScanPosition)
                                                                   : nullptr;
        if (nameEnd == nullptr)
            return kArchiveReadShort;
        // The name's NUL and two 4-byte numbers follow the text. A node at 4 named "a" has its NUL
        // at 5 and ends at 14.
        const uint64_t nodeEnd = static_cast<uint64_t>(static_cast<const uint8_t*>(nameEnd) - bytes) + 1 + 8;
        if (nodeEnd > size)
            return kArchiveReadShort;
        // Advances over whole nodes only, so an incomplete one is looked at again from its name
        // when more bytes are there.
        m_DirectoryScanPosition = nodeEnd;
        ++m_DirectoryScanNodes;
    }
    return kArchiveReadOk;
}

// Called under the directory mutex once the older directory is known. Its
// nodes must lie inside the stream; a directory that does not (or cannot be
// parsed) is dropped whole and the archive exposes no nodes.
void ArchiveStorageReader::AcceptDirectory(ArchiveDirectory& directory, bool valid)
{
    // The bound is the whole uncompressed stream, as in ValidateLayout for the other layouts.
    const uint64_t total = GetUncompressedSize();
    for (const ArchiveNode& node : directory)
    {
        uint64_t nodeEnd = 0;
        if (!AddWithoutOverflow(node.offset, node.size, nodeEnd) || nodeEnd > total)
            valid = false;
    }
    // m_Directory is filled before the flag below is set; its release order is what makes the
    // nodes visible to a thread that sees the flag.
    if (valid)
        m_Directory.swap(directory);
    else
        ErrorString(FormatString("Corrupt directory in archive file: %s", m_FileEntry.GetPath()));

    m_DirectoryCollector.clear_dealloc();
    // Set for a corrupt directory as well, so that later reads do not gather and report it again.
    m_DirectoryComplete.store(true, std::memory_order_release);
}
