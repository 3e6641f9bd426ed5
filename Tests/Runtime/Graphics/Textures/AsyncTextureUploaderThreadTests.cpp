#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Graphics/Textures/AsyncTextureUploader.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"
#include "Tests/Support/RecordingGfxDevice.h"

// Two loading threads acquire and submit requests while the main thread
// processes: pools, the incoming queue and the counters under ThreadSanitizer.
TEST(AsyncTextureUploaderThreadTests, TwoSubmittersWhileTheMainThreadProcesses)
{
    constexpr int kPerThread = 48;
    constexpr int kSide = 8;
    const std::string path = "async_upload_tsan_" + std::to_string(getpid()) + ".resS";
    {
        std::vector<uint8_t> bytes(size_t(kSide) * kSide * 4, 0x5A);
        FILE* const file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    CreateAsyncReadManager();
    RecordingGfxDevice device;
    {
        AsyncTextureUploader uploader;
        std::vector<AsyncUploadTicket> tickets[2];
        std::atomic<int> submitted{0};
        const auto submit = [&](const int thread)
        {
            for (int i = 0; i < kPerThread; ++i)
            {
                AsyncUploadRequest& request = *uploader.AcquireRequest();
                request.texture = 100 + thread * kPerThread + i;
                request.path = path.c_str();
                request.fileOffset = 0;
                request.width = request.dataWidth = kSide;
                request.height = request.dataHeight = kSide;
                request.format = TextureFormat::RGBA32;
                request.mipCount = 1;
                request.imageCount = 1;
                request.imageSize = ImageByteSize(kSide, kSide, TextureFormat::RGBA32);
                request.uploadMode = 3;
                request.flags = 1u | (uint32_t(kTexDim2D) << kAsyncUploadDimensionShift);
                tickets[thread].push_back(uploader.Submit(&request));
                submitted.fetch_add(1);
            }
        };
        std::thread first(submit, 0);
        std::thread second(submit, 1);
        while (submitted.load() < 2 * kPerThread)
            uploader.Process(device, 1, 1);
        first.join();
        second.join();

        const auto allDone = [&]
        {
            for (const std::vector<AsyncUploadTicket>& list : tickets)
            {
                for (const AsyncUploadTicket& ticket : list)
                {
                    if (!AsyncTextureUploader::IsRequestDone(ticket.request, ticket.ticket))
                        return false;
                }
            }
            return true;
        };
        for (int i = 0; i < 100000 && !allDone(); ++i)
            uploader.Process(device, 100, 1);
        EXPECT_TRUE(allDone());
        EXPECT_EQ(device.CountCalls("UploadTexture2D"), size_t(2 * kPerThread));
    }
    DestroyAsyncReadManager();
    std::remove(path.c_str());
}
