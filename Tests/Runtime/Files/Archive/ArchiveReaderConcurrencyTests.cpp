#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/ArchiveTestWriter.h"
#include "Runtime/Files/FilesTestSupport.h"

using namespace ArchiveTestWriter;

namespace
{
class ArchiveReaderConcurrencyTests : public FileSystemTest
{
protected:
    ArchiveStorageReader* OpenArchive(const Bytes& archive)
    {
        const std::string path = TempPath("archive");
        WriteFile(path, archive);
        ArchiveStorageReader* reader = ArchiveStorageReader::Create();
        EXPECT_EQ(reader->Initialize(path.c_str(), 0), 0);
        return reader;
    }
};

// Starts all threads at once, so that they meet in the cache.
void RunTogether(const int threadCount, const std::function<void(int)>& body)
{
    std::atomic<int> waiting{threadCount};
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index)
    {
        threads.emplace_back(
            [&, index]
            {
                waiting.fetch_sub(1);
                while (waiting.load() > 0)
                    std::this_thread::yield();
                body(index);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
}

// Reads of readSize bytes at pseudo-random offsets; answers how many did not
// return exactly the expected bytes.
int ReadRandomRanges(ArchiveStorageReader& reader, const Bytes& expected, uint32_t seed, const size_t readSize,
                     const int rounds)
{
    int mismatches = 0;
    Bytes bytes(readSize);
    for (int round = 0; round < rounds; ++round)
    {
        seed = seed * 1664525u + 1013904223u;
        const uint64_t offset = seed % (expected.size() - readSize);
        uint64_t count = 0;
        if (!reader.Read(offset, readSize, bytes.data(), &count) || count != readSize ||
            !std::equal(bytes.begin(), bytes.end(), expected.begin() + static_cast<ptrdiff_t>(offset)))
            ++mismatches;
    }
    return mismatches;
}
} // namespace

// Each thread's reads jump around one large streamed block: windows are
// owned by one reader at a time and restart when a read goes backwards.
TEST_F(ArchiveReaderConcurrencyTests, StreamedLzmaBlockReadByFourThreadsAtRandomOffsets)
{
    CurrentLayout layout;
    layout.blocks = {{MakeText(8 * 1024 * 1024, 12), kCompressionLZMA, true}};
    const Bytes& data = layout.blocks[0].data;
    ArchiveStorageReader* reader = OpenArchive(BuildCurrentArchive(layout));

    std::atomic<int> mismatches{0};
    RunTogether(
        4, [&](const int index)
        { mismatches.fetch_add(ReadRandomRanges(*reader, data, 1234u + static_cast<uint32_t>(index), 70000, 6)); });
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_LE(reader->GetCachedBlockCount(), 4u);
    reader->CloseFile();
    reader->Release();
}

// Two readers of one LZ4 block at once: one decodes, the other waits for it.
TEST_F(ArchiveReaderConcurrencyTests, WholeBlockReadByTwoThreadsIsDecodedOnce)
{
    CurrentLayout layout;
    layout.blocks = {{MakeText(131072, 3), kCompressionLZ4, false}};
    const Bytes& data = layout.blocks[0].data;
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        ArchiveStorageReader* reader = OpenArchive(BuildCurrentArchive(layout));
        std::atomic<int> mismatches{0};
        RunTogether(2,
                    [&](const int index)
                    {
                        Bytes bytes(1000);
                        const uint64_t offset = index == 0 ? 0 : 100000;
                        uint64_t count = 0;
                        if (!reader->Read(offset, bytes.size(), bytes.data(), &count) ||
                            !std::equal(bytes.begin(), bytes.end(), data.begin() + static_cast<ptrdiff_t>(offset)))
                            mismatches.fetch_add(1);
                    });
        EXPECT_EQ(mismatches.load(), 0);
        EXPECT_EQ(reader->GetWholeBlockLoadCount(), 1u);
        reader->CloseFile();
        reader->Release();
    }
}

// Many readers over many small LZ4 blocks: entries are reused for other
// blocks while readers copy from them; every read must see its own block.
TEST_F(ArchiveReaderConcurrencyTests, ReusedEntriesNeverServeAnotherBlock)
{
    CurrentLayout layout;
    for (uint32_t i = 0; i < 16; ++i)
        layout.blocks.push_back({MakeText(8192, 100 + i), kCompressionLZ4, false});
    Bytes all;
    for (const Block& block : layout.blocks)
        all.insert(all.end(), block.data.begin(), block.data.end());
    ArchiveStorageReader* reader = OpenArchive(BuildCurrentArchive(layout));

    std::atomic<int> mismatches{0};
    RunTogether(
        6, [&](const int index)
        { mismatches.fetch_add(ReadRandomRanges(*reader, all, 77u * static_cast<uint32_t>(index + 1), 3000, 300)); });
    EXPECT_EQ(mismatches.load(), 0);
    reader->CloseFile();
    reader->Release();
}
