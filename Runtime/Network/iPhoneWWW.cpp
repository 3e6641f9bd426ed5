/*
 * Runs a WWW download over WebRequestTransport. The constructor builds the handlers and starts the
 * transfer at once; from then on the loading thread appends body pieces to the download buffer,
 * refreshes the time estimate and feeds the bundle stream, while the getters read the results.
 * m_DataLock guards the buffer and the response headers; the estimate, the upload progress and the
 * expected length are atomics. The handlers keep a reference back to the download, so the transfer
 * is cancelled before they are released.
 */
#include "Runtime/Network/iPhoneWWW.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Files/Web/AssetBundleStreamLoader.h"
#include "Runtime/Network/WebRequest/DownloadHandler.h"
#include "Runtime/Network/WebRequest/UploadHandler.h"
#include "Runtime/Objects/Download/DownloadTimeEstimate.h"

// The post data, reporting what was sent to its download.
class iPhoneWWWUploadHandler final : public UploadHandlerRaw
{
public:
    iPhoneWWWUploadHandler(const void* bytes, const uint64_t length, iPhoneWWW& owner)
        : UploadHandlerRaw(bytes, length), m_Owner(owner)
    {
    }

    void OnBytesSent(const int64_t totalWritten) override
    {
        // 256 bytes written of 1024 gives 0.25; the test above keeps an empty copy from dividing
        // by zero.
        if (GetSize() != 0)
            m_Owner.m_UploadProgress.store(
                static_cast<float>(static_cast<double>(totalWritten) / static_cast<double>(GetSize())));
    }

private:
    iPhoneWWW& m_Owner;
};

// The response of a download, kept whole; each piece is appended under the
// download's partial data lock and then fed to the bundle stream.
class iPhoneWWWDownloadBuffer final : public DownloadHandlerBuffer
{
public:
    explicit iPhoneWWWDownloadBuffer(iPhoneWWW& owner) : m_Owner(owner) {}

    uint32_t ReceiveData(const void* bytes, const uint32_t length) override
    {
        m_Owner.m_ResponseDataReceived.store(true, std::memory_order_release);
        uint32_t received = 0;
        {
            // Appending may move the buffer, so it happens under the lock the getters take. The
            // lock is dropped again before the estimate and the stream are updated.
            AutoLock lock(m_Owner.m_DataLock);
            DownloadHandlerBuffer::ReceiveData(bytes, length);
            received = GetDataLength();
        }
        m_Owner.UpdateEstimate(received, GetExpectedLength());
        m_Owner.UpdateStream(false);
        return length;
    }

    // Without a length from the server, the size the bundle stream announces.
    void ReceiveContentLength(uint32_t expectedLength) override
    {
        if (expectedLength == 0)
            expectedLength = m_Owner.GetStreamExpectedSize();
        // Kept apart from the buffer's capacity, which the base class reports, so growth of the
        // buffer does not change the expected length and readers need no lock.
        m_ExpectedLength.store(expectedLength, std::memory_order_relaxed);
        AutoLock lock(m_Owner.m_DataLock);
        DownloadHandlerBuffer::ReceiveContentLength(expectedLength);
    }

    void CompleteContent() override
    {
        // The stream gets its last update before the done flag is set, so whoever sees IsDone
        // return true knows this call is over.
        m_Owner.UpdateStream(true);
        DownloadHandlerBuffer::CompleteContent();
    }

    uint32_t GetExpectedLength() const override { return m_ExpectedLength.load(std::memory_order_relaxed); }

private:
    iPhoneWWW& m_Owner;
    std::atomic<uint32_t> m_ExpectedLength{0};
};

namespace
{
WWW* CreateiPhoneWWW(const char* url, const void* body, const size_t bodyLength, const WWWHeaderMap& headers,
                     const bool cached, const uint64_t hashFirst, const uint64_t hashSecond, const uint32_t crc)
{
    return NewWithLabel<iPhoneWWW>(MemoryLabel::File, url, body, bodyLength, headers, cached, hashFirst, hashSecond,
                                   crc);
}
} // namespace

void InstalliPhoneWWW()
{
    WWW::SetPlatformFactory(&CreateiPhoneWWW);
}

iPhoneWWW::iPhoneWWW(const char* url, const void* body, const size_t bodyLength, const WWWHeaderMap& headers,
                     const bool cached, const uint64_t hashFirst, const uint64_t hashSecond, const uint32_t crc)
    : WWW(cached, hashFirst, hashSecond, crc), m_StartTime(GetTimeSinceStartup())
{
    if (body != nullptr && bodyLength > 0)
        m_Upload = NewWithLabel<iPhoneWWWUploadHandler>(MemoryLabel::WebRequest, body, bodyLength, *this);
    m_Url = url != nullptr ? url : "";

    // Of names differing only in letter case, the first in the source order
    // wins.
    CaseInsensitiveHeaderMap requestHeaders;
    for (const auto& [name, value] : headers)
        requestHeaders.emplace(name, value);

    m_Download = NewWithLabel<iPhoneWWWDownloadBuffer>(MemoryLabel::WebRequest, *this);
    m_Receiver.status = &m_Status;
    m_Receiver.headers = &m_ResponseHeaderMap;
    m_Receiver.headersLock = &m_DataLock;
    // Must come last: reports can arrive on the loading thread before the constructor returns, and
    // they use the handlers and the receiver set up above.
    m_Transport.Start(m_Url.c_str(), WebRequestTransport::kCompleteContentOnFinish,
                      m_Upload != nullptr ? WebRequestTransport::kVerbPost : WebRequestTransport::kVerbGet, "",
                      &requestHeaders, m_Upload, m_Download, &m_Receiver, false);
}

iPhoneWWW::~iPhoneWWW()
{
    // No report arrives once the connection is cancelled.
    m_Transport.Cancel();
    if (m_Upload != nullptr)
        m_Upload->Release();
    if (m_Download != nullptr)
        m_Download->Release();
}

void iPhoneWWW::UpdateEstimate(const uint32_t received, const uint32_t expected)
{
    // A first piece of no bytes gives no rate: the estimate stays.
    if (received == 0)
        return;
    m_Estimate.store(
        EstimateRemainingDownloadTime(static_cast<int32_t>(received), static_cast<int32_t>(expected), m_StartTime),
        std::memory_order_relaxed);
}

const uint8_t* iPhoneWWW::GetData()
{
    AutoLock lock(m_DataLock);
    return m_Download->GetData();
}

const uint8_t* iPhoneWWW::GetPartialData()
{
    AutoLock lock(m_DataLock);
    return m_Download->GetData();
}

size_t iPhoneWWW::GetSize()
{
    AutoLock lock(m_DataLock);
    return m_Download->GetDataLength();
}

size_t iPhoneWWW::GetPartialSize()
{
    AutoLock lock(m_DataLock);
    return m_Download->GetDataLength();
}

double iPhoneWWW::GetETA()
{
    if (m_Download->IsDone())
        return 0.0;
    // Stored when a piece arrives, so the value does not count down between pieces.
    return m_Estimate.load(std::memory_order_relaxed);
}

void iPhoneWWW::Cancel()
{
    // Abort, unlike the transport's Cancel, also sets the aborted flag that IsDone,
    // IsDownloadFinished and BlockUntilDone test.
    m_Transport.Abort();
}

bool iPhoneWWW::IsDone()
{
    // An aborted download is done even when a stream loader waits for data
    // that will never come.
    if (m_Transport.IsAborted())
        return true;
    return WWW::IsDone();
}

float iPhoneWWW::GetProgress()
{
    AutoLock lock(m_DataLock);
    // The base calculation calls the overridden GetExpectedLength, so 300 bytes of an announced
    // 1200 give 0.25, and an unknown length gives 0.5 until the content is complete.
    return m_Download->GetProgress();
}

float iPhoneWWW::GetUploadProgress()
{
    // Data coming back is taken to mean the upload is over, so the first piece fixes the result at
    // 1, even for a request without a body.
    if (m_ResponseDataReceived.load(std::memory_order_acquire))
        return 1.0f;
    return m_UploadProgress.load();
}

const char* iPhoneWWW::GetError()
{
    // The transport's text is set on the loading thread; the base keeps the
    // copy whose text the caller reads.
    const EngineString text = m_Transport.GetErrorText();
    // An empty text leaves any error the base already holds in place.
    if (!text.empty())
        SetError(text.c_str());
    return GetErrorWithURL();
}

EngineString iPhoneWWW::GetResponseHeaders()
{
    // The transport fills the map under this same lock, which it was given as headersLock.
    AutoLock lock(m_DataLock);
    return SerializeHeaders(m_ResponseHeaderMap);
}

bool iPhoneWWW::IsDataComplete()
{
    return m_Download->IsDone();
}

void iPhoneWWW::BlockUntilDone()
{
    m_Transport.Wait();
    // The transfer feeds the loader, so it is waited for first. After an abort the loader is
    // skipped, as its data will not come.
    if (AssetBundleStreamLoader* const loader = GetStreamLoader(); loader != nullptr && !m_Transport.IsAborted())
        WaitForStreamLoader(loader);
}

bool iPhoneWWW::IsDownloadFinished()
{
    // A request refused by FailBeforeStart also counts as finished: a transport that never started
    // is done, and the buffer's content was completed there.
    return m_Transport.IsAborted() || (m_Transport.IsDone() && m_Download->IsDone());
}

uint32_t iPhoneWWW::GetExpectedLength()
{
    return m_Download->GetExpectedLength();
}
