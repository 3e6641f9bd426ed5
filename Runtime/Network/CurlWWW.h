#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Web/WWW.h"

class WWWConnection;

// The platform download: one web connection (Runtime/Platform/WWWConnection)
// per download, whose reports append what arrives and feed the bundle stream
// as it goes. The received bytes are guarded by a mutex that LockPartialData
// really takes.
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

    // HTTP status of the response (after completion).
    long GetResponseCode() const { return m_ResponseCode.load(); }

private:
    static void OnResponse(void* udata, int64_t status, uint64_t expectedLength, const char* header);
    static void OnData(void* udata, const uint8_t* bytes, size_t length, uint32_t expectedLength);
    static void OnFailed(void* udata, int64_t code, const char* message);
    static void OnFinished(void* udata);
    static void OnSentBody(void* udata, int64_t written, int64_t expected);
    void Complete();

    EngineString m_Url;
    dynamic_array<uint8_t> m_Data;
    Mutex m_DataMutex;
    WWWConnection* m_Connection;
    std::atomic<int64_t> m_ExpectedLength;
    std::atomic<int64_t> m_Received;
    std::atomic<int64_t> m_UploadTotal;
    std::atomic<int64_t> m_Uploaded;
    std::atomic<long> m_ResponseCode;
    std::atomic<bool> m_Failed;
    std::atomic<bool> m_Finished;
    uint64_t m_StartTicks;
};

// Makes WWW::Create build platform downloads.
void InstallCurlWWW();
