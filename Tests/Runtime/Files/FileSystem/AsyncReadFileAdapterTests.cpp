/*
 * Checks that asynchronous reads go through the engine's file systems while the adapter is
 * registered, and fall back to plain files without it. Each read fills a command, queues it and
 * waits, so the tests see just the final status and bytes.
 */
#include "Runtime/Files/FilesTestSupport.h"

#include <string>
#include <vector>

#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem/AsyncReadFileAdapter.h"

namespace
{

class AsyncReadFileAdapterTests : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        GetFileSystem()->RetainMemoryFileSystem();
        RegisterAsyncReadFileAdapter();
        CreateAsyncReadManager();
    }

    void TearDown() override
    {
        // The reverse of SetUp: the manager that performs the reads stops before the adapter they
        // go through is removed.
        DestroyAsyncReadManager();
        UnregisterAsyncReadFileAdapter();
        FileSystemTest::TearDown();
    }

    static int32_t Read(const std::string& path, const uint64_t offset, const uint64_t size, std::string& out)
    {
        out.assign(size, '\0');
        AsyncReadCommand command;
        command.path = path;
        command.offset = offset;
        command.size = size;
        // The manager writes straight into this string, so neither it nor the command may go away
        // before the wait ends.
        command.buffer = out.data();
        AsyncReadRequest(command);
        AsyncReadWaitForCompletion(command);
        return command.status.load();
    }
};

} // namespace

TEST_F(AsyncReadFileAdapterTests, AsynchronousReadsReachMemoryAndLocalFiles)
{
    WriteText("mem:/streamed.bin", "0123456789");
    WriteText(TempPath("local.bin"), "abcdefghij");

    std::string bytes;
    EXPECT_EQ(Read("mem:/streamed.bin", 3, 4, bytes), kAsyncReadDone);
    EXPECT_EQ(bytes, "3456");
    EXPECT_EQ(Read(TempPath("local.bin"), 8, 2, bytes), kAsyncReadDone);
    EXPECT_EQ(bytes, "ij");
    // Offset 8 plus 3 bytes passes the end at 10. The read fails as a whole instead of returning 2
    // bytes.
    EXPECT_EQ(Read("mem:/streamed.bin", 8, 3, bytes), kAsyncReadFailed); // past the end
    EXPECT_EQ(Read("mem:/missing.bin", 0, 1, bytes), kAsyncReadFailed);
}

TEST_F(AsyncReadFileAdapterTests, UnregisteringRestoresPlainFileReads)
{
    WriteText("mem:/streamed.bin", "0123456789");
    UnregisterAsyncReadFileAdapter();
    std::string bytes;
    EXPECT_EQ(Read("mem:/streamed.bin", 0, 1, bytes), kAsyncReadFailed);
    RegisterAsyncReadFileAdapter();
    // Drops what the manager kept for this path, so that the next read opens it through the
    // adapter.
    AsyncReadCloseCachedFile("mem:/streamed.bin");
    EXPECT_EQ(Read("mem:/streamed.bin", 0, 1, bytes), kAsyncReadDone);
}
