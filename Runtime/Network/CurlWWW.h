#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/Web/WWW.h"

// The platform download over libcurl: one thread per download performs the
// transfer, appends what arrives and feeds the bundle stream as it goes.
// The received bytes are guarded by a mutex that LockPartialData really takes.
class CurlWWW : public WWW
{
public:
    CurlWWW(const char* url, const void* body, size_t bodyLength, const WWWHeaderMap& headers, bool cached,
            uint64_t hashFirst, uint64_t hashSecond, uint32_t crc);
    ~CurlWWW() override;

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    double GetETA() override;
    void LockPartialData() override;
    void UnlockPartialData() override;
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override;
    const char* GetUrl() override { return m_Url.c_str(); }
    EngineString GetResponseHeaders() override;
    bool IsDataComplete() override;
    void BlockUntilDone() override;
    bool PlatformQuery() override { return true; }
    bool IsDownloadFinished() override { return m_Finished.load(std::memory_order_acquire); }
    void UpdateStream(bool finished) override { FeedAssetBundleStream(finished); }

    // Bytes and HTTP status of the response (after completion).
    long GetResponseCode() const { return m_ResponseCode.load(); }

private:
    static void* TransferEntry(void* userData);
    void Transfer();
    static size_t OnBody(char* data, size_t size, size_t count, void* userData);
    static size_t OnHeader(char* data, size_t size, size_t count, void* userData);
    static int OnProgress(void* userData, int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal,
                          int64_t uploaded);

    EngineString m_Url;
    dynamic_array<uint8_t> m_Body;
    WWWHeaderMap m_Headers;
    dynamic_array<uint8_t> m_Data;
    Mutex m_DataMutex;
    std::atomic<int64_t> m_ExpectedLength;
    std::atomic<int64_t> m_Received;
    std::atomic<int64_t> m_UploadTotal;
    std::atomic<int64_t> m_Uploaded;
    std::atomic<long> m_ResponseCode;
    std::atomic<bool> m_Cancelled;
    std::atomic<bool> m_Finished;
    bool m_Succeeded; // written before m_Finished is published
    uint64_t m_StartTicks;
    Thread m_Thread;
};

// Makes WWW::Create build libcurl downloads.
void InstallCurlWWW();
