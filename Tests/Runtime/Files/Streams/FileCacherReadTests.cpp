/*
 * Checks block-cached file reading on a real temporary file of 1000 bytes, with 64-byte blocks so
 * that edges and a short last block come into play. The fixture writes a known pattern, a cacher
 * opens the file, and a CachedReader goes over it through Init, reads and End while the cacher is
 * alive. Some tests shorten the file after the cacher has opened it, so that later reads come up
 * short. Others swap the process-wide async file backend or use up the readers' own handles, which
 * sends the same reads down another route.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/AsyncRead/AsyncReadFile.h"
#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem/AsyncReadFileAdapter.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/Streams/CachedReader.h"
#include "Runtime/Files/Streams/FileCacherRead.h"
#include "Runtime/Serialize/Support/ErrorLogCapture.h"

namespace
{
class FileCacherReadTests : public ::testing::Test
{
protected:
    // Both services start before the first assertion: gtest still runs TearDown after a failed
    // SetUp, so the shutdown calls there need something to shut down.
    void SetUp() override
    {
        InitializeFileSystem();
        CreateAsyncReadManager();
        // mkdtemp writes the final name over the X characters, so this has to be a writable array,
        // not a pointer to a literal.
        char folder[] = "/tmp/deroz-filecacher-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        m_Path = m_Folder + "/data.bin";
        m_Bytes.resize(1000);
        for (size_t i = 0; i < m_Bytes.size(); ++i)
        {
            // 13 is odd, so the pattern repeats only after 256 bytes and neighbouring 64-byte
            // blocks differ: byte 0 is 1, byte 64 is 833 mod 256 = 65. A read served from the
            // block next door would show.
            m_Bytes[i] = static_cast<uint8_t>(i * 13 + 1);
        }
        WriteFile(m_Bytes);
    }

    // Cachers are locals of the test bodies, so they are gone before the read manager is
    // destroyed. The file goes first because rmdir removes only empty directories.
    void TearDown() override
    {
        std::remove(m_Path.c_str());
        rmdir(m_Folder.c_str());
        DestroyAsyncReadManager();
        CleanupFileSystem();
    }

    // Mode "wb" truncates the existing file in place, so handles that are already open see the
    // new, shorter content. A failed assertion returns from this helper only; the calling test
    // goes on.
    void WriteFile(const std::vector<uint8_t>& bytes) const
    {
        FILE* file = std::fopen(m_Path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    void CheckReadsOfAShrunkFile();

    std::string m_Folder;
    std::string m_Path;
    std::vector<uint8_t> m_Bytes;
};
} // namespace

TEST_F(FileCacherReadTests, ReadsTheFileThroughBlocksAndDirectReads)
{
    FileCacherRead cacher(m_Path.c_str(), 64);
    EXPECT_EQ(cacher.GetFileLength(), 1000u);
    EXPECT_EQ(cacher.GetPathName(), m_Path);

    CachedReader reader;
    reader.Init(&cacher, 0, 1000);
    std::vector<uint8_t> read(1000);
    reader.Read(read.data(), 3);
    // Single bytes up to 199 step over the block edges at 64, 128 and 192.
    for (size_t at = 3; at < 200; ++at)
    {
        reader.Read(read[at]);
    }
    // Position 200 lies in block 3 (192 to 255), so 56 bytes remain in that block before the next
    // edge. The read ends in block 15, which holds only 1000 - 960 = 40 bytes.
    reader.Read(read.data() + 200, 800);
    EXPECT_EQ(reader.End(), 1000u);
    EXPECT_EQ(read, m_Bytes);
}

TEST_F(FileCacherReadTests, BlocksReadBackwardsAndAcrossEdges)
{
    FileCacherRead cacher(m_Path.c_str(), 64);
    CachedReader reader;
    // The last argument is a length, not an end: the range is 100 to 1000, and position 990 below
    // lies inside it. ReadAt takes positions in the file, not relative to 100.
    reader.Init(&cacher, 100, 900);
    // 990 falls in the short last block. 126, 190 and 702 each start two bytes before an edge
    // (128, 192, 704), so their four bytes come from two blocks. The order jumps back and forth,
    // so the next block in sequence is rarely the one wanted.
    for (const uint64_t position : {990ull, 126ull, 500ull, 190ull, 100ull, 62ull + 64 * 10})
    {
        uint32_t value = 0;
        reader.ReadAt(value, position);
        uint32_t expected = 0;
        std::memcpy(&expected, m_Bytes.data() + position, 4);
        EXPECT_EQ(value, expected) << position;
    }
    reader.End();
}

TEST_F(FileCacherReadTests, FileThatShrankReadsZerosNotEarlierBytes)
{
    ErrorLogCapture log;
    FileCacherRead cacher(m_Path.c_str(), 64);
    // The cacher opened the file at 1000 bytes; only block 0 and the first 36 bytes of block 1
    // remain.
    WriteFile(std::vector<uint8_t>(m_Bytes.begin(), m_Bytes.begin() + 100));

    CachedReader reader;
    reader.Init(&cacher, 0, 1000);
    uint32_t head = 0;
    reader.Read(head);
    uint32_t expected = 0;
    std::memcpy(&expected, m_Bytes.data(), 4);
    EXPECT_EQ(head, expected);

    // Starts with all bits set, so a zero result proves that the failed read wrote the value.
    // Position 640 is the start of block 10, far past the remaining 100 bytes.
    uint32_t value = 0xFFFFFFFF;
    reader.ReadAt(value, 640);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_FALSE(log.Messages().empty());
    reader.End();
}

TEST_F(FileCacherReadTests, FailedDirectReadIsLoggedAndReachesTheCorruptedPath)
{
    ErrorLogCapture log;
    FileCacherRead cacher(m_Path.c_str(), 64);
    WriteFile(std::vector<uint8_t>(m_Bytes.begin(), m_Bytes.begin() + 100));

    CachedReader reader;
    reader.Init(&cacher, 0, 1000);
    std::vector<uint8_t> data(640, 0xCC);
    reader.Read(data.data(), data.size());
    // The whole destination is zeroed, including the first 100 bytes that the file still has: a
    // direct read succeeds or fails as one.
    EXPECT_EQ(std::count(data.begin(), data.end(), 0), 640);
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(log.Count("Reading 640 bytes at 0 from '" + m_Path + "' failed"), 1u) << log.Messages().size();
    EXPECT_EQ(log.Count(CorruptedFileMessage(m_Path)), 1u);
    reader.End();
}

namespace
{
// A file backend that records the reads it is asked for.
std::vector<std::pair<uint64_t, uint64_t>> g_BackendReads;

void* RecordingOpen(const char* path)
{
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    // Adding one keeps descriptor 0 apart from the null handle that means a failed open; the read
    // and close functions subtract it again.
    return descriptor < 0 ? nullptr : reinterpret_cast<void*>(static_cast<intptr_t>(descriptor) + 1);
}

uint64_t RecordingReadAt(void* handle, const uint64_t position, void* buffer, const uint64_t size)
{
    g_BackendReads.emplace_back(position, size);
    const ssize_t result =
        ::pread(static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1), buffer, size, static_cast<off_t>(position));
    // An error (-1) and the end of the file (0) both become 0, since the unsigned result is a byte
    // count.
    return result > 0 ? static_cast<uint64_t>(result) : 0;
}

void RecordingClose(void* handle)
{
    ::close(static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1));
}

const AsyncReadFileBackend kRecordingBackend = {RecordingOpen, RecordingReadAt, RecordingClose, nullptr};

// Reads 700 bytes from 10 (the head from block 0, blocks 1 to 10 direct, 6
// bytes of block 11), then 50 more, all inside block 11.
void ReadAcrossToTheMiddleOfABlock(FileCacherRead& cacher, std::vector<uint8_t>& read)
{
    CachedReader reader;
    reader.Init(&cacher, 0, 1000);
    read.assign(760, 0xCC);
    reader.Read(read.data(), 10);
    reader.Read(read.data() + 10, 700);
    reader.Read(read.data() + 710, 50);
    EXPECT_EQ(reader.End(), 760u);
}
} // namespace

// The block a direct read ends in comes with it: the bytes after the read
// need no read of their own.
TEST_F(FileCacherReadTests, ADirectReadEndingInsideABlockBringsThatBlock)
{
    const std::vector<uint8_t> expected(m_Bytes.begin(), m_Bytes.begin() + 760);
    // POSIX files, then the file system's backend (one scattered read on the local disk).
    for (const bool throughFileSystem : {false, true})
    {
        if (throughFileSystem)
            RegisterAsyncReadFileAdapter();
        FileCacherRead cacher(m_Path.c_str(), 64);
        std::vector<uint8_t> read;
        ReadAcrossToTheMiddleOfABlock(cacher, read);
        EXPECT_EQ(read, expected) << throughFileSystem;
    }
    UnregisterAsyncReadFileAdapter();

    // Another backend reads the two parts one after the other.
    SetAsyncReadFileBackend(&kRecordingBackend);
    // The list is global, so entries from an earlier run in the same process have to go first.
    g_BackendReads.clear();
    {
        FileCacherRead cacher(m_Path.c_str(), 64);
        std::vector<uint8_t> read;
        ReadAcrossToTheMiddleOfABlock(cacher, read);
        EXPECT_EQ(read, expected);
    }
    SetAsyncReadFileBackend(nullptr);
    // Block 0, block 1 read ahead (waited for before its buffer takes block 11), then the two parts.
    const std::vector<std::pair<uint64_t, uint64_t>> reads = {{0, 64}, {64, 64}, {64, 646}, {710, 58}};
    // The direct part runs from block 1 to the end of the read, 64 + 646 = 710, and the second
    // part fills the rest of block 11, 710 + 58 = 768. There is no fifth entry: the last 50 bytes
    // come out of that block.
    EXPECT_EQ(g_BackendReads, reads);
}

// A file that shrank after opening: an end block that came short answers as
// any failed block (zeros after the read, which itself is whole); a direct
// part that came short fails as a direct read.
TEST_F(FileCacherReadTests, ADirectReadIntoAnEndBlockOfAShrunkFile)
{
    for (const bool throughFileSystem : {false, true})
    {
        SCOPED_TRACE(throughFileSystem ? "file system" : "POSIX");
        if (throughFileSystem)
            RegisterAsyncReadFileAdapter();
        // Each round leaves the file at 100 bytes, so it is restored before the next.
        WriteFile(m_Bytes);
        CheckReadsOfAShrunkFile();
    }
    UnregisterAsyncReadFileAdapter();
}

// Each case opens a cacher first and shortens the file afterwards. The caller runs both cases once
// per backend, with the file back at full length.
void FileCacherReadTests::CheckReadsOfAShrunkFile()
{
    {
        ErrorLogCapture log;
        FileCacherRead cacher(m_Path.c_str(), 64);
        WriteFile(std::vector<uint8_t>(m_Bytes.begin(), m_Bytes.begin() + 730));
        CachedReader reader;
        reader.Init(&cacher, 0, 1000);
        std::vector<uint8_t> read(760, 0xCC);
        // Ends 6 bytes into block 11 (704 to 767). All 710 bytes still exist, but the block stops
        // at 730, so only its cached copy fails and the reader is not yet out of bounds.
        reader.Read(read.data(), 710);
        EXPECT_TRUE(std::equal(read.begin(), read.begin() + 710, m_Bytes.begin()));
        EXPECT_FALSE(reader.IsOutOfBounds());
        // Bytes 710 to 713 are still in the file and are not zero in the pattern. They read as
        // zeros because the block they belong to counts as failed.
        reader.Read(read.data() + 710, 4);
        EXPECT_EQ(std::count(read.begin() + 710, read.begin() + 714, 0), 4);
        EXPECT_TRUE(reader.IsOutOfBounds());
        EXPECT_EQ(log.Count(CorruptedFileMessage(m_Path)), 1u);
        reader.End();
    }
    {
        ErrorLogCapture log;
        // The file is 730 bytes long when this cacher opens, still enough for the 710 bytes read
        // below.
        FileCacherRead cacher(m_Path.c_str(), 64);
        WriteFile(std::vector<uint8_t>(m_Bytes.begin(), m_Bytes.begin() + 100));
        CachedReader reader;
        reader.Init(&cacher, 0, 1000);
        std::vector<uint8_t> read(710, 0xCC);
        reader.Read(read.data(), 10);
        reader.Read(read.data() + 10, 700);
        EXPECT_TRUE(std::equal(read.begin(), read.begin() + 64, m_Bytes.begin()));
        // 10 + 700 - 64 = 646 bytes belong to the failed direct part. Bytes 64 to 99 are zeroed
        // too, although the file still has them.
        EXPECT_EQ(std::count(read.begin() + 64, read.end(), 0), 646);
        EXPECT_TRUE(reader.IsOutOfBounds());
        EXPECT_EQ(log.Count("Reading 646 bytes at 64 from '" + m_Path + "' failed"), 1u);
        EXPECT_EQ(log.Count(CorruptedFileMessage(m_Path)), 1u);
        reader.End();
    }
}

size_t OpenDescriptorCount()
{
    // The iterator holds a descriptor of its own on this directory and counts it. Each call does
    // so alike, which leaves comparisons between two counts valid.
    const std::filesystem::directory_iterator descriptors("/proc/self/fd");
    return static_cast<size_t>(std::distance(begin(descriptors), end(descriptors)));
}

// Past the bound on readers holding a handle of their own, blocks and direct
// reads go through the read thread (no descriptor more), with the same bytes
// and the same failures.
TEST_F(FileCacherReadTests, ReadersPastTheHandleBoundReadThroughTheReadThread)
{
    std::vector<std::unique_ptr<FileCacherRead>> holders;
    for (int i = 0; i < 64; ++i)
    {
        // The vector keeps all 64 cachers alive to the end of the test, so the later ones find the
        // bound used up.
        holders.push_back(std::make_unique<FileCacherRead>(m_Path.c_str(), 64));
        CachedReader reader;
        reader.Init(holders.back().get(), 0, 1000);
        uint8_t first = 0;
        reader.Read(first);
        EXPECT_EQ(first, m_Bytes[0]);
        reader.End();
    }

    // The read thread's own handle on the file, opened before counting.
    uint8_t byte = 0;
    AsyncReadCommand command;
    command.path = m_Path.c_str();
    command.buffer = &byte;
    command.size = 1;
    AsyncReadRequest(command);
    // The command points at locals, which have to stay in place until the read has finished.
    AsyncReadWaitForCompletion(command);
    ASSERT_EQ(command.status.load(), kAsyncReadDone);
    const size_t descriptorsBefore = OpenDescriptorCount();
    {
        FileCacherRead cacher(m_Path.c_str(), 64);
        CachedReader reader;
        reader.Init(&cacher, 0, 1000);
        std::vector<uint8_t> read(1000);
        for (size_t at = 0; at < 200; ++at)
        {
            reader.Read(read[at]);
        }
        reader.Read(read.data() + 200, 800);
        EXPECT_EQ(reader.End(), 1000u);
        EXPECT_EQ(read, m_Bytes);
        // Counted while the cacher and its reader still exist, so a descriptor of their own would
        // show up here.
        EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
    }

    ErrorLogCapture log;
    FileCacherRead cacher(m_Path.c_str(), 64);
    WriteFile(std::vector<uint8_t>(m_Bytes.begin(), m_Bytes.begin() + 100));
    CachedReader reader;
    reader.Init(&cacher, 0, 1000);
    std::vector<uint8_t> data(640, 0xCC);
    reader.Read(data.data(), data.size());
    EXPECT_EQ(std::count(data.begin(), data.end(), 0), 640);
    EXPECT_EQ(log.Count("Reading 640 bytes at 0 from '" + m_Path + "' failed"), 1u);
    reader.End();
}
