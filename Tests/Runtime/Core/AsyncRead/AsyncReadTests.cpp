/*
 * Drives the asynchronous read manager and the checks on streamed resource paths. The fixture
 * writes six small files with predictable bytes and starts a manager for each test; a test fills
 * in a command, requests it, waits, and then looks at the status and buffer. Cache behaviour is
 * observed indirectly, by deleting the files from disk and seeing which can still be read, or by
 * counting the opens and closes of an in-memory backend. The StreamedResource tests need no
 * manager and work on path strings alone.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Core/AsyncRead/StreamedResource.h"
#include "Support/LogCapture.h"

namespace
{
// Builds contents that can be recomputed anywhere from the file number and the index. Byte 16 of
// file 1 is 16 * 7 + 13 = 125. Files 0 to 5 differ from one another at every index, so data from
// the wrong file shows up.
std::vector<uint8_t> FileBytes(const int file, const size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + file * 13);
    return bytes;
}

// Gives each test its own folder with files 0 to 5, each kFileSize bytes long, and a newly created
// manager. Tests use a higher number, such as 9, for a file that does not exist.
class AsyncReadTests : public ::testing::Test
{
protected:
    static constexpr size_t kFileSize = 4096;

    void SetUp() override
    {
        // The process id and the test name keep runs in parallel processes out of each other's
        // folders.
        m_Folder =
            std::filesystem::temp_directory_path() / ("deroz-asyncread-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        for (int i = 0; i < 6; ++i)
        {
            std::ofstream out(PathOf(i), std::ios::binary);
            const std::vector<uint8_t> bytes = FileBytes(i, kFileSize);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        CreateAsyncReadManager();
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse order, so the manager no longer exists when its files are
        // removed.
        DestroyAsyncReadManager();
        std::filesystem::remove_all(m_Folder);
    }

    std::string PathOf(const int file) const { return (m_Folder / ("file" + std::to_string(file))).string(); }

    // Turns the asynchronous interface into a blocking call. The command is a local and points
    // into out, so the wait must finish before returning; otherwise the request could still be
    // using memory that is gone. The kind is left at its default, which is a read.
    int32_t Read(const std::string& path, const uint64_t offset, const uint64_t size, std::vector<uint8_t>& out)
    {
        out.assign(size, 0);
        AsyncReadCommand command;
        command.path = path;
        command.offset = offset;
        command.size = size;
        command.buffer = out.data();
        AsyncReadRequest(command);
        AsyncReadWaitForCompletion(command);
        return command.status.load();
    }

    int32_t ReadWhole(const int file)
    {
        std::vector<uint8_t> bytes;
        return Read(PathOf(file), 0, kFileSize, bytes);
    }

    // On POSIX systems a file removed from its folder stays readable through a descriptor that is
    // already open. After this call a read succeeds only if the manager still holds that file
    // open.
    void RemoveFiles()
    {
        for (int i = 0; i < 6; ++i)
            std::filesystem::remove(PathOf(i));
    }

    std::filesystem::path m_Folder;
};
} // namespace

TEST_F(AsyncReadTests, StatusesGoFromNotSubmittedToDoneOrFailed)
{
    AsyncReadCommand fresh;
    EXPECT_EQ(fresh.status.load(), kAsyncReadNotSubmitted);
    AsyncReadWaitForCompletion(fresh); // never requested: returns at once

    std::vector<uint8_t> bytes;
    EXPECT_EQ(Read(PathOf(2), 100, 500, bytes), kAsyncReadDone);
    const std::vector<uint8_t> expected = FileBytes(2, kFileSize);
    EXPECT_EQ(bytes, std::vector<uint8_t>(expected.begin() + 100, expected.begin() + 600));

    // Past the end of the file, and a range ending exactly at it.
    EXPECT_EQ(Read(PathOf(2), kFileSize - 10, 11, bytes), kAsyncReadFailed);
    EXPECT_EQ(Read(PathOf(2), kFileSize - 10, 10, bytes), kAsyncReadDone);
    EXPECT_EQ(Read(PathOf(2), kFileSize + 100, 1, bytes), kAsyncReadFailed);

    LogCapture log;
    EXPECT_EQ(Read(PathOf(9), 0, 1, bytes), kAsyncReadFailed);
    EXPECT_NE(log.Text().find("Could not open file " + PathOf(9) + " for read"), std::string::npos);
}

TEST_F(AsyncReadTests, CompletedCommandCanBeWaitedForAgainAndRequestedAgain)
{
    std::vector<uint8_t> bytes(16);
    AsyncReadCommand command;
    command.path = PathOf(1);
    command.size = 16;
    command.buffer = bytes.data();
    AsyncReadRequest(command);
    AsyncReadWaitForCompletion(command);
    // Waiting twice is allowed: the second call finds the command finished and leaves its status
    // alone.
    AsyncReadWaitForCompletion(command);
    EXPECT_EQ(command.status.load(), kAsyncReadDone);

    // A finished command may be changed and sent again. Only the offset moves, so byte 16 of the
    // file now lands at the start of the buffer.
    command.offset = 16;
    AsyncReadRequest(command);
    AsyncReadWaitForCompletion(command);
    EXPECT_EQ(command.status.load(), kAsyncReadDone);
    EXPECT_EQ(bytes[0], FileBytes(1, 32)[16]);
}

TEST_F(AsyncReadTests, SixthFileEvictsTheLeastRecentlyUsedAndCachedFilesAreNotReopened)
{
    // The cache holds five files. After reading 0 to 4 and then 0 again, the order from oldest use
    // is 1, 2, 3, 4, 0, so opening file 5 pushes out file 1.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(ReadWhole(i), kAsyncReadDone);
    ASSERT_EQ(ReadWhole(0), kAsyncReadDone); // file 1 is now the least recently used
    ASSERT_EQ(ReadWhole(5), kAsyncReadDone);

    // With the files gone from disk only the cached ones can still be read.
    RemoveFiles();
    for (const int cached : {0, 2, 3, 4, 5})
        EXPECT_EQ(ReadWhole(cached), kAsyncReadDone) << "file " << cached;
    LogCapture log;
    EXPECT_EQ(ReadWhole(1), kAsyncReadFailed);
}

TEST_F(AsyncReadTests, ClosingACachedFileMakesTheNextReadReopenIt)
{
    ASSERT_EQ(ReadWhole(0), kAsyncReadDone);
    // The close has to come before the removal. With the descriptor still cached, the read below
    // would succeed even without the file on disk.
    AsyncReadCloseCachedFile(PathOf(0).c_str());
    RemoveFiles();
    LogCapture log;
    EXPECT_EQ(ReadWhole(0), kAsyncReadFailed);

    // Closing something that was never cached counts as done, not as a failure. Close commands
    // take the same request and wait path as reads.
    for (const int32_t kind : {kAsyncReadKindCloseCachedFile, kAsyncReadKindCloseAllCachedFiles})
    {
        AsyncReadCommand close;
        close.path = PathOf(4); // never cached
        close.kind = kind;
        AsyncReadRequest(close);
        AsyncReadWaitForCompletion(close);
        EXPECT_EQ(close.status.load(), kAsyncReadDone);
    }
    AsyncReadCommand unknown;
    // A kind outside the known ones still completes, with a failed status, so a waiting caller is
    // not left hanging.
    unknown.kind = 7;
    AsyncReadRequest(unknown);
    AsyncReadWaitForCompletion(unknown);
    EXPECT_EQ(unknown.status.load(), kAsyncReadFailed);
}

namespace
{

// A backend serving one in-memory file, "mem:/blob", standing in for the
// file-system layer's backend.
const std::string kBlob = "0123456789abcdef";
// The counters are plain integers, so the test looks at them only after a read has been waited
// for.
int g_BackendOpens = 0;
int g_BackendCloses = 0;

// A null result means the open failed. Only successful opens are counted, and the handle is simply
// the address of the blob's bytes.
void* BlobOpen(const char* path)
{
    if (std::string(path) != "mem:/blob")
        return nullptr;
    ++g_BackendOpens;
    return const_cast<char*>(kBlob.data());
}

// Returns how many bytes were copied, which may be fewer than asked. With 16 bytes in the blob,
// position 10 and size 7 give 6. The early return keeps length - position from wrapping below
// zero, and comparing size with that remainder avoids an overflow in position + size.
uint64_t BlobReadAt(void* handle, const uint64_t position, void* buffer, const uint64_t size)
{
    const uint64_t length = kBlob.size();
    if (position >= length)
        return 0;
    const uint64_t count = size < length - position ? size : length - position;
    std::memcpy(buffer, static_cast<const char*>(handle) + position, count);
    return count;
}

void BlobClose(void*)
{
    ++g_BackendCloses;
}

const AsyncReadFileBackend kBlobBackend = {BlobOpen, BlobReadAt, BlobClose, nullptr};

} // namespace

TEST_F(AsyncReadTests, InstalledFileBackendServesTheReads)
{
    g_BackendOpens = 0;
    g_BackendCloses = 0;
    SetAsyncReadFileBackend(&kBlobBackend);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(Read("mem:/blob", 10, 6, bytes), kAsyncReadDone);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcdef");
    EXPECT_EQ(Read("mem:/blob", 10, 7, bytes), kAsyncReadFailed); // past the end
    // The failed second read used the handle opened by the first, so the count is still 1.
    EXPECT_EQ(g_BackendOpens, 1);
    {
        LogCapture log;
        EXPECT_EQ(ReadWhole(0), kAsyncReadFailed); // the POSIX files are not this backend's
    }
    AsyncReadCloseCachedFile("mem:/blob");
    std::vector<uint8_t> again;
    EXPECT_EQ(Read("mem:/blob", 0, 1, again), kAsyncReadDone);
    EXPECT_EQ(g_BackendCloses, 1);
    // Passing null brings back reads from disk, and file 0 is readable again.
    SetAsyncReadFileBackend(nullptr);
    EXPECT_EQ(ReadWhole(0), kAsyncReadDone);
}

TEST_F(AsyncReadTests, ConcurrentRequestersAllGetTheirBytes)
{
    constexpr int kThreads = 6;
    constexpr int kReadsPerThread = 40;
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // Each thread adds only to its own element of failures, which was sized beforehand, so no
        // lock is needed. t is captured by value because the loop goes on changing it.
        threads.emplace_back(
            [this, t, &failures]
            {
                for (int r = 0; r < kReadsPerThread; ++r)
                {
                    // Six files compete for five cache places, so files are evicted while other
                    // threads read. Offsets stay below 3000, and with 1000 bytes more the range
                    // ends before 4096.
                    const int file = (t + r) % 6;
                    const uint64_t offset = static_cast<uint64_t>((t * 97 + r * 31) % 3000);
                    std::vector<uint8_t> bytes;
                    const int32_t status = Read(PathOf(file), offset, 1000, bytes);
                    const std::vector<uint8_t> expected = FileBytes(file, kFileSize);
                    if (status != kAsyncReadDone ||
                        !std::equal(bytes.begin(), bytes.end(), expected.begin() + static_cast<long>(offset)))
                        ++failures[t];
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
}

TEST(StreamedResourceTests, SourcePathsMayNameOnlyFilesOfTheEngineFileSystems)
{
    struct Case
    {
        const char* path;
        bool allowed;
    };
    // Parent steps are allowed as long as the path does not climb above its start:
    // sub/../clip.resS returns to the root, while sub/../../outside goes one level higher. The
    // same holds behind the archive:/ prefix. Paths that end up naming no file, such as sub/..,
    // are refused too.
    const Case cases[] = {
        {"sharedassets0.resource", true},
        {"sub/dir/clip.resS", true},
        {"sub/../clip.resS", true},
        {"./clip.resS", true},
        {"archive:/CAB-0123/CAB-0123.resS", true},
        {"mem:/streams/a", true},
        {"/etc/passwd", false},
        {"../outside", false},
        {"sub/../../outside", false},
        {"archive:/../../etc/passwd", false},
        {"~/secret", false},
        {"file:///etc/passwd", false},
        {"", false},
        {".", false},
        {"sub/..", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsStreamedResourcePathAllowed(c.path), c.allowed) << c.path;
    // The explicit length of 11 keeps the bytes behind the embedded null character; built from a
    // plain C string the path would be just "ok".
    EXPECT_FALSE(IsStreamedResourcePathAllowed(std::string("ok\0/../../x", 11)));
}

TEST(StreamedResourceTests, ValidationEmptiesARefusedResourceAndEqualityComparesAllFields)
{
    StreamedResource resource{"../../secret", 16, 32};
    LogCapture log;
    // A refusal resets offset and size along with the path, and the log names the refused path.
    EXPECT_FALSE(resource.ValidateSource());
    EXPECT_EQ(resource, StreamedResource());
    EXPECT_NE(log.Text().find("../../secret"), std::string::npos);

    const StreamedResource kept{"level0.resS", 16, 32};
    StreamedResource copy = kept;
    EXPECT_TRUE(copy.ValidateSource());
    EXPECT_EQ(copy, kept);
    copy.m_Size = 33;
    EXPECT_FALSE(copy == kept);
}
