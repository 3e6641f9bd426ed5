/*
 * Checks the platform-independent part of downloads: request headers, detection of bundle streams,
 * error texts, reference counts and waiting for the end. The fixtures install a factory that makes
 * in-memory downloads, and the tests push bytes into them by hand. The waiting tests also need a
 * delayed call manager and a frame counter, which they advance themselves. Many tests end by
 * checking that no download is left alive, so each reference taken has to be released.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Files/Web/AssetBundleStreamLoader.h"
#include "Runtime/Files/Web/WWWTestSupport.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Objects/DelayedCalls/GameTimeHooks.h"
#include "Runtime/Objects/SceneObjectFixture.h"

namespace
{
class WWWTests : public ::testing::Test
{
protected:
    // The factory is process-wide state: it has to be in place before the first WWW::Create and is
    // cleared again for other tests.
    void SetUp() override { WWW::SetPlatformFactory(&CreateMemoryWWW); }
    void TearDown() override { WWW::SetPlatformFactory(nullptr); }

    static MemoryWWW* Create(const char* url, const WWWHeaderMap& headers = {})
    {
        // The cast holds only because the factory set in SetUp makes nothing but MemoryWWW
        // objects.
        return static_cast<MemoryWWW*>(WWW::Create(url, nullptr, 0, headers, false, 0, 0, 0));
    }
};

TEST_F(WWWTests, VersionHeaderGoesOnlyOnHttpRequests)
{
    struct Case
    {
        const char* url;
        bool header;
    };
    // "htt" is shorter than the prefix being looked for, which covers the comparison running out
    // of characters.
    const Case cases[] = {
        {"http://127.0.0.1/a", true},
        {"https://host/b", true},
        {"file:///tmp/c", false},
        {"htt", false},
    };
    for (const Case& test : cases)
    {
        MemoryWWW* download = Create(test.url);
        const auto found = download->m_Headers.find(EngineString("X-Deroz-Version"));
        EXPECT_EQ(found != download->m_Headers.end(), test.header) << test.url;
        if (found != download->m_Headers.end())
        {
            EXPECT_EQ(found->second, "5.3.5p7");
        }
        download->Release();
    }

    // A version header given by the caller is replaced, while its other headers pass through
    // unchanged.
    WWWHeaderMap own;
    own[EngineString("X-Deroz-Version")] = "0.0";
    own[EngineString("Accept")] = "*/*";
    MemoryWWW* download = Create("https://host/d", own);
    EXPECT_EQ(download->m_Headers[EngineString("X-Deroz-Version")], "5.3.5p7");
    EXPECT_EQ(download->m_Headers[EngineString("Accept")], "*/*");
    download->Release();
    EXPECT_EQ(MemoryWWW::s_Live.load(), 0);
}

TEST_F(WWWTests, TextDownloadGetsNoLoader)
{
    MemoryWWW* download = Create("http://host/readme.txt");
    const std::string text = "Plain text, certainly not an archive.";
    // The text arrives in two pieces, so the decision against a loader has to hold while data is
    // still coming, not just at the end.
    download->Receive(text.data(), 5, false);
    download->Receive(text.data() + 5, text.size() - 5, false);
    EXPECT_EQ(download->GetStreamLoader(), nullptr);
    EXPECT_FALSE(download->IsDone());
    download->Receive(nullptr, 0, true);
    EXPECT_TRUE(download->IsDone());
    EXPECT_EQ(download->GetErrorWithURL(), nullptr);
    EXPECT_EQ(download->GetStreamExpectedSize(), 0u);
    download->Release();
}

TEST_F(WWWTests, ShortFirstPieceStillFindsTheArchive)
{
    MemoryWWW* download = Create("http://host/broken.bundle");
    // A web archive signature followed by a header that cannot be read.
    const std::string bytes = std::string("DerozWeb") + '\0' + std::string(40, '\xff');
    // Three bytes cannot settle whether the 9-byte signature (eight letters and a zero) is there,
    // so no loader exists yet. The second piece completes it, and the loader has to appear then.
    download->Receive(bytes.data(), 3, false);
    EXPECT_EQ(download->GetStreamLoader(), nullptr);
    download->Receive(bytes.data() + 3, bytes.size() - 3, false);
    ASSERT_NE(download->GetStreamLoader(), nullptr);
    // The failure need not be visible when this returns. The loop below gives it 1000 sleeps of 1
    // ms, so a loader that never fails ends in a failed check instead of a hang.
    download->Receive(nullptr, 0, true);

    // The loader failed: done at once, and its error names the URL.
    for (int i = 0; i < 1000 && !download->GetStreamLoader()->HasFailed(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(download->IsDone());
    const char* error = download->GetErrorWithURL();
    ASSERT_NE(error, nullptr);
    const std::string expected =
        "Failed to decompress data for the AssetBundle 'http://host/broken.bundle'. URL: http://host/broken.bundle";
    EXPECT_EQ(std::string(error), expected);
    // Asked a second time, the text must be the same, without the URL appended again.
    EXPECT_EQ(std::string(download->GetErrorWithURL()), expected);
    download->Release();
}

// The network thread feeds while the main thread queries and finally releases.
TEST_F(WWWTests, FeedingAndQueryingFromTwoThreads)
{
    MemoryWWW* download = Create("http://host/threads.txt");
    // One reference for each thread, so neither can destroy the download under the other.
    download->Retain();
    std::thread network(
        [download]
        {
            const std::string piece(1000, 'x');
            for (int i = 0; i < 50; ++i)
                download->Receive(piece.data(), piece.size(), false);
            download->Receive(nullptr, 0, true);
            download->Release();
        });
    // The results are dropped on purpose: the calls are there to overlap with Receive on the other
    // thread, GetPartialSize through the same mutex as the append.
    while (!download->IsDone())
    {
        download->GetProgress();
        download->GetErrorWithURL();
        download->GetPartialSize();
    }
    // After the join the network thread's reference is gone and all 50 * 1000 bytes are in, so the
    // release below is the last one.
    network.join();
    EXPECT_EQ(download->GetSize(), 50000u);
    download->Release();
    EXPECT_EQ(MemoryWWW::s_Live.load(), 0);
}
} // namespace

// With no object to poll on, the wait ends at once: the cleanup runs, the
// callback never does, and the wait's reference on the download goes.
TEST_F(WWWTests, WaitWithoutObjectCleansUpAtOnce)
{
    struct WaitLog
    {
        int callbacks = 0;
        int cleanups = 0;
    };
    // Passed to both functions as their data pointer, since the lambdas capture nothing.
    WaitLog log;
    MemoryWWW* download = Create("http://host/wait");
    WaitForWWW(
        download, nullptr, [](Object*, void* data) { ++static_cast<WaitLog*>(data)->callbacks; }, &log,
        [](void* data) { ++static_cast<WaitLog*>(data)->cleanups; });
    EXPECT_EQ(log.callbacks, 0);
    EXPECT_EQ(log.cleanups, 1);
    download->Release();
    // Zero after a single Release: a reference still held by the wait would leave one download
    // alive.
    EXPECT_EQ(MemoryWWW::s_Live.load(), 0);
}

namespace
{
// The frame count the delayed calls read, stepped by the test.
struct WWWWaitFrames
{
    // Static because the time hook is a plain function pointer and cannot carry an object.
    static inline int frame = 0;
    static int Frame() { return frame; }
};

struct WWWWaitLog
{
    std::vector<Object*> callbacks;
    int cleanups = 0;
};

class WWWWaitTests : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        SceneObjectTest::SetUp();
        WWW::SetPlatformFactory(&CreateMemoryWWW);
        // The counter outlives each test, so it is reset before the hook can read it.
        WWWWaitFrames::frame = 0;
        SetGameTimeHooks(GameTimeHooks{nullptr, nullptr, nullptr, &WWWWaitFrames::Frame});
        m_Manager = Create<DelayedCallManager>(DelayedCallManager::kClassID);
        // WaitForWWW takes no manager as an argument, so the manager is registered here before any
        // wait starts.
        SetManagerInContext(kDelayedCallManager, m_Manager);
    }

    void TearDown() override
    {
        WWW::SetPlatformFactory(nullptr);
        SceneObjectTest::TearDown();
    }

    // One frame's pass over the calls that run every frame.
    void NextFrame()
    {
        // The frame number moves first, so the pass already sees the new frame.
        ++WWWWaitFrames::frame;
        m_Manager->Update(kRunDynamicFrameRate);
    }

    DelayedCallManager* m_Manager = nullptr;
};
} // namespace

// The wait polls each frame while the download runs; the frame after it ends
// the callback runs once with the object, then the wait cleans up and lets
// go of the download.
TEST_F(WWWWaitTests, WaitPollsEachFrameAndResumesOnceWhenTheDownloadEnds)
{
    Deroz::GameObject* const holder = Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
    auto* const download =
        static_cast<MemoryWWW*>(WWW::Create("http://host/wait", nullptr, 0, WWWHeaderMap{}, false, 0, 0, 0));
    WWWWaitLog log;
    WaitForWWW(
        download, holder,
        [](Object* object, void* data) { static_cast<WWWWaitLog*>(data)->callbacks.push_back(object); }, &log,
        [](void* data) { ++static_cast<WWWWaitLog*>(data)->cleanups; });
    // From here on the wait holds the only reference. The pointer stays usable until the wait
    // ends, which the later Receive calls rely on.
    download->Release();
    EXPECT_EQ(MemoryWWW::s_Live.load(), 1) << "the wait holds the download";

    m_Manager->Update(kRunDynamicFrameRate);
    NextFrame();
    const char text[] = "plain text";
    download->Receive(text, 5, false);
    NextFrame();
    EXPECT_TRUE(log.callbacks.empty()) << "still downloading";
    EXPECT_EQ(log.cleanups, 0);
    // The single poll is still registered after several passes; it is neither dropped nor added
    // twice.
    EXPECT_EQ(m_Manager->GetCallCount(), 1u);

    // sizeof counts the terminating zero, so this sends 11 - 5 = 6 bytes together with the finish.
    download->Receive(text + 5, sizeof(text) - 5, true);
    ASSERT_TRUE(download->IsDone());
    // This pass ends the wait and destroys the download, so the pointer is not used after it.
    NextFrame();
    EXPECT_EQ(log.callbacks, std::vector<Object*>{holder});
    EXPECT_EQ(log.cleanups, 1);
    EXPECT_EQ(m_Manager->GetCallCount(), 0u);
    EXPECT_EQ(MemoryWWW::s_Live.load(), 0);

    // One more frame shows that the finished wait does not run its callback or cleanup again.
    NextFrame();
    EXPECT_EQ(log.callbacks.size(), 1u);
    EXPECT_EQ(log.cleanups, 1);
}
