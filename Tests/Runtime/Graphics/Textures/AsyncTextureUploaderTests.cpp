#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Textures/AsyncTextureUploader.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Textures/StoredTextureLayouts.h"

namespace
{
// Keeps the bytes of every 2D and cube upload, by texture, in call order.
class UploadCapturingDevice : public RecordingGfxDevice
{
public:
    struct Upload
    {
        TextureID texture;
        std::vector<uint8_t> bytes;
    };

    void UploadTexture2D(const TextureID texture, const TextureDimension dimension, const uint8_t* data,
                         const size_t dataSize, const int width, const int height, const TextureFormat format,
                         const int mipCount, const uint32_t uploadFlags, const TextureColorSpace colorSpace,
                         const int encoding) override
    {
        uploads.push_back(Upload{texture, std::vector<uint8_t>(data, data + dataSize)});
        RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount,
                                            uploadFlags, colorSpace, encoding);
    }
    void UploadTextureCube(const TextureID texture, const uint8_t* data, const size_t dataSize,
                           const size_t faceDataSize, const int size, const TextureFormat format, const int mipCount,
                           const uint32_t uploadFlags, const TextureColorSpace colorSpace) override
    {
        uploads.push_back(Upload{texture, std::vector<uint8_t>(data, data + dataSize)});
        RecordingGfxDevice::UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount,
                                              uploadFlags, colorSpace);
    }

    std::vector<Upload> uploads;
};

std::vector<uint8_t> PatternBytes(const size_t size, const uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 13 + (i >> 8));
    return bytes;
}

// A 2D request over a file of the uploader's tests, layout taken as given.
void DescribeUploadRequest(AsyncUploadRequest& request, const TextureID texture, const std::string& path,
                           const int32_t width, const int32_t height, const TextureFormat format,
                           const int dimension = kTexDim2D, const int32_t imageCount = 1)
{
    request.texture = texture;
    request.path = path.c_str();
    request.name = "streamed";
    request.fileOffset = 0;
    request.width = request.dataWidth = width;
    request.height = request.dataHeight = height;
    request.format = format;
    request.mipCount = 1;
    request.imageCount = imageCount;
    request.imageSize = ImageByteSize(width, height, format);
    request.uploadMode = 3;
    request.flags = 1u | (uint32_t(dimension) << kAsyncUploadDimensionShift);
}
} // namespace

// The uploader over the recording device and the real asynchronous file
// reader; files are written into the working directory.
class AsyncTextureUploaderTests : public TextureFixture
{
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        SetGfxDevice(&capture);
        CreateAsyncReadManager();
    }
    void TearDown() override
    {
        DestroyAsyncTextureUploader();
        DestroyAsyncReadManager();
        for (const std::string& path : m_Files)
            std::remove(path.c_str());
        TextureFixture::TearDown();
    }

    std::string WriteFile(const std::vector<uint8_t>& bytes)
    {
        const std::string path =
            "async_upload_" + std::to_string(getpid()) + "_" + std::to_string(m_Files.size()) + ".resS";
        FILE* const file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr)
        {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        m_Files.push_back(path);
        return path;
    }

    // Processes with the given slice until the request finished. The bound
    // only keeps a broken uploader from hanging the run: reads and conversion
    // jobs on a loaded machine under the sanitizers can take seconds.
    void RunUntilDone(AsyncTextureUploader& uploader, const AsyncUploadTicket& ticket, const int sliceMs = 100,
                      const int bufferMB = 4)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!AsyncTextureUploader::IsRequestDone(ticket.request, ticket.ticket) &&
               std::chrono::steady_clock::now() < giveUp)
        {
            uploader.Process(capture, sliceMs, bufferMB);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_TRUE(AsyncTextureUploader::IsRequestDone(ticket.request, ticket.ticket));
    }

    UploadCapturingDevice capture;

private:
    std::vector<std::string> m_Files;
};

TEST_F(AsyncTextureUploaderTests, RequestLargerThanTheBufferIsParkedThenTheRingGrowsToFitIt)
{
    // Alpha8 1146 x 4363: 4,999,998 bytes plus a 1-byte tail, 5,000,000 rounded.
    const std::vector<uint8_t> bytes = PatternBytes(1146 * 4363, 3);
    const std::string path = WriteFile(bytes);
    AsyncTextureUploader uploader;
    AsyncUploadRequest* const request = uploader.AcquireRequest();
    DescribeUploadRequest(*request, 77, path, 1146, 4363, TextureFormat::Alpha8);
    const AsyncUploadTicket ticket = uploader.Submit(request);

    uploader.Process(capture, 0, 4);
    EXPECT_TRUE(uploader.HasParkedRequest());
    EXPECT_EQ(uploader.GetReadsIssued(), 0u);
    EXPECT_EQ(uploader.GetRingCapacity(), 4u * 1024 * 1024);
    EXPECT_EQ(uploader.GetLargestRequest(), 5000000u);

    uploader.Process(capture, 0, 4);
    EXPECT_FALSE(uploader.HasParkedRequest());
    EXPECT_EQ(uploader.GetReadsIssued(), 1u);
    EXPECT_EQ(uploader.GetConfiguredRingSize(), 5000000u);
    EXPECT_EQ(uploader.GetRingCapacity(), 8u * 1024 * 1024);

    RunUntilDone(uploader, ticket);
    ASSERT_EQ(capture.uploads.size(), 1u);
    EXPECT_EQ(capture.uploads[0].bytes, bytes);
    // Idle again: the ring is gone until the next request.
    uploader.Process(capture, 2, 4);
    EXPECT_EQ(uploader.GetRingCapacity(), 0u);
    EXPECT_EQ(uploader.GetHighWaterMark(), 5000000u);
}

TEST_F(AsyncTextureUploaderTests, ZeroSliceHarvestsAndStartsReadsButUploadsNothing)
{
    const std::vector<uint8_t> bytes = PatternBytes(16 * 16 * 4, 9);
    AsyncTextureUploader uploader;
    AsyncUploadRequest* const request = uploader.AcquireRequest();
    DescribeUploadRequest(*request, 12, WriteFile(bytes), 16, 16, TextureFormat::RGBA32);
    const AsyncUploadTicket ticket = uploader.Submit(request);
    for (int i = 0; i < 50; ++i)
    {
        uploader.Process(capture, 0, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(uploader.GetReadsIssued(), 1u);
    EXPECT_TRUE(capture.uploads.empty());
    EXPECT_FALSE(AsyncTextureUploader::IsRequestDone(ticket.request, ticket.ticket));

    uploader.Process(capture, 1000, 1);
    EXPECT_TRUE(AsyncTextureUploader::IsRequestDone(ticket.request, ticket.ticket));
    ASSERT_EQ(capture.uploads.size(), 1u);
    EXPECT_EQ(capture.uploads[0].bytes, bytes);
    EXPECT_EQ(capture.CallsNamed("SetTextureName").size(), 1u);
    EXPECT_EQ(capture.CallsNamed("SetTextureParams").size(), 1u);
}

TEST_F(AsyncTextureUploaderTests, FailedReadsAndRefusedRequestsFinishWithoutUpload)
{
    AsyncTextureUploader uploader;
    {
        // Missing file, and a file one byte short of the image.
        const std::string shortFile = WriteFile(PatternBytes(8 * 8 * 4 - 1, 1));
        const std::string paths[] = {"no_such_texture_file.resS", shortFile};
        for (const std::string& path : paths)
        {
            LogCapture log;
            AsyncUploadRequest* const request = uploader.AcquireRequest();
            DescribeUploadRequest(*request, 5, path, 8, 8, TextureFormat::RGBA32);
            request->name = "Rocks";
            const AsyncUploadTicket ticket = uploader.Submit(request);
            RunUntilDone(uploader, ticket);
            EXPECT_NE(log.Text().find("async texture load: failed to load Rocks from " + path + "\n"),
                      std::string::npos)
                << log.Text();
        }
    }
    {
        // Sizes that disagree with the texture: nothing is read.
        LogCapture log;
        AsyncUploadRequest* const request = uploader.AcquireRequest();
        DescribeUploadRequest(*request, 5, "no_such_texture_file.resS", 8, 8, TextureFormat::RGBA32);
        request->imageSize = 1 << 30;
        const AsyncUploadTicket ticket = uploader.Submit(request);
        RunUntilDone(uploader, ticket);
        EXPECT_NE(log.Text().find("refused: image size does not match"), std::string::npos) << log.Text();
        EXPECT_EQ(log.Text().find("failed to load"), std::string::npos);
    }
    EXPECT_TRUE(capture.uploads.empty());
    // Every request finished: the uploader went idle.
    uploader.Process(capture, 2, 4);
    EXPECT_EQ(uploader.GetRingCapacity(), 0u);
    EXPECT_EQ(uploader.GetReadsIssued(), 0u);
}

TEST_F(AsyncTextureUploaderTests, ReusedRecordNeverHandsOutTicketZero)
{
    AsyncTextureUploader uploader;
    AsyncUploadRequest* const request = uploader.AcquireRequest();
    EXPECT_EQ(request->completionCount.load(), 1u);
    DescribeUploadRequest(*request, 5, "no_such_texture_file.resS", 4, 4, TextureFormat::RGBA32);
    request->completionCount = 0xFFFFFFFFu;
    const AsyncUploadTicket first = uploader.Submit(request);
    EXPECT_EQ(first.ticket, 0xFFFFFFFFu);
    RunUntilDone(uploader, first);

    AsyncUploadRequest* const again = uploader.AcquireRequest();
    ASSERT_EQ(again, request);
    DescribeUploadRequest(*again, 5, "no_such_texture_file.resS", 4, 4, TextureFormat::RGBA32);
    const AsyncUploadTicket second = uploader.Submit(again);
    EXPECT_EQ(second.ticket, 1u);
    EXPECT_FALSE(AsyncTextureUploader::IsRequestDone(second.request, second.ticket));
    RunUntilDone(uploader, second);
}

TEST_F(AsyncTextureUploaderTests, CubeWithTheConvertBitUploadsItsReadBytes)
{
    const std::vector<uint8_t> bytes = PatternBytes(8 * 8 * 4 * 6, 21);
    AsyncTextureUploader uploader;
    AsyncUploadRequest* const request = uploader.AcquireRequest();
    DescribeUploadRequest(*request, 31, WriteFile(bytes), 8, 8, TextureFormat::RGBA32, kTexDimCube, 6);
    request->flags |= kAsyncUploadConvert;
    RunUntilDone(uploader, uploader.Submit(request));
    ASSERT_EQ(capture.uploads.size(), 1u);
    EXPECT_EQ(capture.uploads[0].texture, 31);
    EXPECT_EQ(capture.uploads[0].bytes, bytes);
    EXPECT_EQ(capture.CountCalls("UploadTextureCube"), 1u);
}

TEST_F(AsyncTextureUploaderTests, ConversionsFinishingOutOfOrderStillUploadInReadOrder)
{
    InitializeJobSystem(2);
    AsyncTextureUploader uploader;
    // A large conversion read first, small ones after it: their jobs finish first.
    struct Sizes
    {
        int32_t width, height;
    };
    const Sizes sizes[] = {{1000, 1000}, {3, 3}, {5, 3}};
    std::vector<AsyncUploadTicket> tickets;
    for (int i = 0; i < 3; ++i)
    {
        const Sizes size = sizes[i];
        AsyncUploadRequest* const request = uploader.AcquireRequest();
        DescribeUploadRequest(*request, 100 + i, WriteFile(PatternBytes(size_t(size.width) * size.height * 4, 1)),
                              size.width, size.height, TextureFormat::RGBA32);
        const int32_t side = size.width >= 1000 ? 1024 : 8;
        for (TexturePixelsRef* copy : {&request->rescaled, &request->padded})
        {
            copy->width = side;
            copy->height = side;
            copy->format = TextureFormat::RGBA32;
            copy->mipCount = 1;
            copy->imageCount = 1;
            copy->imageSize = ImageByteSize(side, side, TextureFormat::RGBA32);
        }
        request->secondTexture = 200 + i;
        request->flags |= kAsyncUploadConvert | kAsyncUploadPaddedCopy;
        tickets.push_back(uploader.Submit(request));
    }
    RunUntilDone(uploader, tickets.back(), 1000, 16);
    for (const AsyncUploadTicket& ticket : tickets)
        EXPECT_TRUE(AsyncTextureUploader::IsRequestDone(ticket.request, ticket.ticket));
    std::vector<TextureID> order;
    for (const UploadCapturingDevice::Upload& upload : capture.uploads)
        order.push_back(upload.texture);
    ASSERT_EQ(order, (std::vector<TextureID>{100, 200, 101, 201, 102, 202}));
    // The padded copy of the 3 x 3 image repeats its last column and row.
    const std::vector<uint8_t>& padded = capture.uploads[3].bytes;
    ASSERT_EQ(padded.size(), 8u * 8 * 4);
    EXPECT_TRUE(std::equal(padded.begin() + 2 * 4, padded.begin() + 3 * 4, padded.begin() + 7 * 4));
    CleanupJobSystem();
}

// The texture's side: a streamed Texture2D starts its request while it is
// read and the device finishes it in PostLoadSetup, including with a
// buffer size of 0 MB.
TEST_F(AsyncTextureUploaderTests, StreamedTextureUploadsTheBytesOfItsResourceFile)
{
    CreateAsyncTextureUploader();
    struct Case
    {
        const char* what;
        int32_t width, height;
        int bufferMB;
        size_t expectedUploads;
    };
    const Case cases[] = {
        {"power of two", 16, 8, 4, 1},
        {"zero-MB buffer", 16, 8, 0, 1},
        {"rescaled and padded", 10, 6, 4, 2},
    };
    for (const Case& c : cases)
    {
        capture.uploads.clear();
        GetGraphicsCaps().npotSupport = 0;
        const size_t size = size_t(c.width) * c.height * 4;
        const std::vector<uint8_t> file = PatternBytes(size + 32, 5);
        StoredTexture2D stored;
        stored.width = c.width;
        stored.height = c.height;
        stored.imageSize = int32_t(size);
        stored.bytes.clear();
        stored.storedByteCount = 0;
        stored.readable = false;
        stored.streamPath = WriteFile(file);
        stored.streamOffset = 32;
        stored.streamSize = uint32_t(size);
        Texture2D& texture = Make<Texture2D>();
        ReadBinary<BinaryReadTransfer>(WriteBinary(stored), texture);
        texture.PostLoadSetupThreaded();
        const AsyncUploadTicket ticket = texture.GetAsyncUploadHandle();
        ASSERT_NE(ticket.request, nullptr) << c.what;

        AsyncUploadTicket reported{};
        EXPECT_TRUE(StartAsyncUploadIfTexture2D(texture, reported)) << c.what;
        EXPECT_EQ(reported.request, ticket.request);

        // PostLoadSetup waits through the device with the quality level's
        // buffer size; here the device is driven with the case's size.
        capture.SyncAsyncTextureUpload(nullptr, ticket.request, ticket.ticket, c.bufferMB);
        texture.PostLoadSetup(0);
        EXPECT_EQ(texture.GetTextureData(), nullptr) << c.what;
        ASSERT_EQ(capture.uploads.size(), c.expectedUploads) << c.what;
        EXPECT_EQ(capture.uploads[0].texture, texture.GetTextureID()) << c.what;
        if (c.expectedUploads == 1)
            EXPECT_EQ(capture.uploads[0].bytes, std::vector<uint8_t>(file.begin() + 32, file.end())) << c.what;
        else
            EXPECT_EQ(capture.uploads[1].texture, texture.GetSecondTextureID()) << c.what;
    }
}

TEST_F(AsyncTextureUploaderTests, TextureDeletedDuringItsUploadWaitsForItFirst)
{
    CreateAsyncTextureUploader();
    StoredTexture2D stored;
    stored.width = 8;
    stored.height = 8;
    stored.imageSize = 8 * 8 * 4;
    stored.bytes.clear();
    stored.storedByteCount = 0;
    stored.readable = false;
    stored.streamPath = WriteFile(PatternBytes(8 * 8 * 4, 2));
    stored.streamSize = 8 * 8 * 4;
    Texture2D& texture = Make<Texture2D>();
    ReadBinary<BinaryReadTransfer>(WriteBinary(stored), texture);
    texture.PostLoadSetupThreaded();
    const AsyncUploadTicket ticket = texture.GetAsyncUploadHandle();
    ASSERT_NE(ticket.request, nullptr);
    const TextureID id = texture.GetTextureID();
    capture.ClearCalls();
    DestroyObjectNow(&texture);
    EXPECT_TRUE(AsyncTextureUploader::IsRequestDone(ticket.request, ticket.ticket));
    // Uploaded first, then deleted: no device texture outlives its asset.
    const std::vector<std::string> calls = capture.Calls();
    const auto upload = std::find_if(calls.begin(), calls.end(),
                                     [](const std::string& call) { return call.rfind("UploadTexture2D(", 0) == 0; });
    const auto deletion = std::find_if(calls.begin(), calls.end(),
                                       [&](const std::string& call)
                                       { return call.rfind("DeleteTexture(" + std::to_string(id), 0) == 0; });
    ASSERT_NE(upload, calls.end());
    ASSERT_NE(deletion, calls.end());
    EXPECT_LT(upload - calls.begin(), deletion - calls.begin());
}
