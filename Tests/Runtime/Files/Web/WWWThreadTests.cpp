/*
 * Feeds a stream to a download from one thread while another queries it, then checks the composed
 * error text and the byte count. Each thread holds its own reference, and the checks wait for the
 * join, after which nothing more is fed.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Runtime/Files/Web/AssetBundleStreamLoader.h"
#include "Runtime/Files/Web/WWWTestSupport.h"

namespace
{
// The network thread feeds (and fails the stream) while the main thread
// queries, as scripts do; the last release comes from the network thread.
TEST(WWWThreadTests, StreamFailureComposedWhileQueried)
{
    WWW::SetPlatformFactory(&CreateMemoryWWW);
    MemoryWWW* download =
        static_cast<MemoryWWW*>(WWW::Create("http://host/broken.bundle", nullptr, 0, WWWHeaderMap(), false, 0, 0, 0));
    // The second reference is the network thread's: it releases one at its end, and the download
    // stays valid here until the release after the checks.
    download->Retain();
    std::thread network(
        [download]
        {
            // 8 letters, the zero byte and 40 filler bytes make the 49 that the expected size adds
            // to 20000.
            const std::string header = std::string("DerozWeb") + '\0' + std::string(40, '\xff');
            for (const char byte : header)
                download->Receive(&byte, 1, false);
            const std::string rest(20000, 'x');
            for (size_t offset = 0; offset < rest.size(); offset += 1000)
                download->Receive(rest.data() + offset, 1000, false);
            download->Receive(nullptr, 0, true);
            download->Release();
        });
    while (!download->IsDone())
    {
        download->GetErrorWithURL();
        download->GetStreamExpectedSize();
        download->SetThreadPriority(1);
        download->GetPartialSize();
    }
    network.join();
    ASSERT_NE(download->GetErrorWithURL(), nullptr);
    EXPECT_EQ(std::string(download->GetErrorWithURL()), "Failed to decompress data. URL: http://host/broken.bundle");
    EXPECT_EQ(download->GetStreamExpectedSize(), 49u + 20000u);
    download->Release();
    EXPECT_EQ(MemoryWWW::s_Live.load(), 0);
    WWW::SetPlatformFactory(nullptr);
}
} // namespace
