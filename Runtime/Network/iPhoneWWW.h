#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Web/WWW.h"
#include "Runtime/Network/WebRequest/CaseInsensitiveHeaderMap.h"
#include "Runtime/Network/WebRequest/StatusHelper.h"
#include "Runtime/Network/WebRequest/WebRequestTransport.h"

class iPhoneWWWDownloadBuffer;
class iPhoneWWWUploadHandler;

// The platform download: a WebRequestTransport per download, started in the
// constructor, with an upload handler over the post data (POST; GET without
// data) and a buffer that keeps the response and feeds the bundle stream as
// it grows.
//
// Threads: the buffer is appended to on the loading thread under the partial
// data lock, which the getters take too; the estimate and the upload
// progress are atomics written there and read on the main thread.
class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(const char* url, const void* body, size_t bodyLength, const WWWHeaderMap& headers, bool cached,
              uint64_t hashFirst, uint64_t hashSecond, uint32_t crc);
    ~iPhoneWWW() override;

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    // 0 once complete, otherwise the estimate of the last piece of data.
    double GetETA() override;
    void LockPartialData() override { m_DataLock.Lock(); }
    void UnlockPartialData() override { m_DataLock.Unlock(); }
    // Aborts the transfer: done at once, error code 17.
    void Cancel() override;
    bool IsDone() override;
    float GetProgress() override;
    // 1 once response data arrived.
    float GetUploadProgress() override;
    const char* GetError() override;
    const char* GetUrl() override { return m_Url.c_str(); }
    EngineString GetResponseHeaders() override;
    bool IsDataComplete() override;
    void BlockUntilDone() override;
    bool PlatformQuery() override { return true; }
    bool IsDownloadFinished() override;
    void UpdateStream(bool finished) override { FeedAssetBundleStream(finished); }

    uint32_t GetExpectedLength();
    // The transport's request error code (0 without an error).
    int32_t GetRequestError() const { return m_Transport.GetErrorCode(); }
    WebRequestTransport& GetTransport() { return m_Transport; }
    int64_t GetResponseCode() const { return m_Status.GetStatusCode(); }

private:
    friend class iPhoneWWWDownloadBuffer;
    friend class iPhoneWWWUploadHandler;

    void UpdateEstimate(uint32_t received, uint32_t expected);

    iPhoneWWWUploadHandler* m_Upload = nullptr;
    iPhoneWWWDownloadBuffer* m_Download = nullptr;
    WebResponseReceiver m_Receiver;
    EngineString m_Url;
    StatusHelper m_Status;
    CaseInsensitiveHeaderMap m_ResponseHeaderMap; // under m_DataLock
    WebRequestTransport m_Transport;
    Mutex m_DataLock;
    double m_StartTime;
    std::atomic<double> m_Estimate{0.0};
    std::atomic<float> m_UploadProgress{0.0f};
    std::atomic<bool> m_ResponseDataReceived{false};
};

// Makes WWW::Create build platform downloads.
void InstalliPhoneWWW();
