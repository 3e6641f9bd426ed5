/*
 * Implements WWW downloads on top of a platform web connection. The constructor registers the
 * callbacks, creates the connection and starts it; the callbacks then store status, headers and
 * body and feed the asset bundle stream as data arrives. Completion goes through Complete, which
 * feeds the stream a last time and then sets the finished flag that the getters check. One mutex
 * guards the body and the header text, while counters and flags are atomic, so progress can be
 * read without the lock.
 */
#include "Runtime/Network/CurlWWW.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Platform/WWWConnection.h"

namespace
{
WWW* CreateCurlWWW(const char* url, const void* body, const size_t bodyLength, const WWWHeaderMap& headers,
                   const bool cached, const uint64_t hashFirst, const uint64_t hashSecond, const uint32_t crc)
{
    return NewWithLabel<CurlWWW>(MemoryLabel::File, url, body, bodyLength, headers, cached, hashFirst, hashSecond, crc);
}
} // namespace

void InstallCurlWWW()
{
    WWW::SetPlatformFactory(&CreateCurlWWW);
}

CurlWWW::CurlWWW(const char* url, const void* body, const size_t bodyLength, const WWWHeaderMap& headers,
                 const bool cached, const uint64_t hashFirst, const uint64_t hashSecond, const uint32_t crc)
    : WWW(cached, hashFirst, hashSecond, crc), m_Url(url), m_Data(MemoryLabel::File), m_Connection(nullptr),
      m_ExpectedLength(-1), m_Received(0), m_UploadTotal(0), m_Uploaded(0), m_ResponseCode(0), m_Failed(false),
      m_Finished(false), m_StartTicks(GetMachAbsoluteTime())
{
    // The connections report to the downloads they were made for.
    WWWConnectionCallbacks callbacks{};
    // The callbacks are static functions, so each gets its download back through the udata
    // pointer, which is the this passed to WWWConnectionCreate.
    callbacks.receivedResponse = &CurlWWW::OnResponse;
    callbacks.receivedData = &CurlWWW::OnData;
    callbacks.failed = &CurlWWW::OnFailed;
    callbacks.finished = &CurlWWW::OnFinished;
    callbacks.sentBodyData = &CurlWWW::OnSentBody;
    SetWWWConnectionCallbacks(callbacks);

    // The entries point into the caller's header strings and copy nothing, so the map must stay
    // unchanged while the list is in use.
    dynamic_array<WWWConnectionHeader> headerList(MemoryLabel::TempAlloc);
    for (const auto& header : headers)
        headerList.push_back(WWWConnectionHeader{header.first.c_str(), header.second.c_str()});
    // A null or zero-length body makes the request a GET.
    const bool hasBody = body != nullptr && bodyLength > 0;
    m_Connection = WWWConnectionCreate(this, hasBody ? "POST" : "GET", headerList.data(), headerList.size(), url);
    if (m_Connection == nullptr)
    {
        // Error and failure flag are set before Complete, so whoever sees the download finished
        // also sees why. The object itself remains usable and answers as a finished download.
        SetError("Malformed URL");
        m_Failed.store(true);
        Complete();
        return;
    }
    // The connection takes the length as 32 bits; a larger one would be cut by the cast below.
    if (hasBody && bodyLength > UINT32_MAX)
    {
        SetError("The request body is too large");
        m_Failed.store(true);
        Complete();
        return;
    }
    // Starting comes last, because reports may arrive from here on and need the members set up.
    WWWConnectionStart(m_Connection, hasBody ? body : nullptr, static_cast<uint32_t>(hasBody ? bodyLength : 0), false);
}

CurlWWW::~CurlWWW()
{
    // No report arrives once the connection is gone.
    WWWConnectionDestroy(m_Connection);
}

void CurlWWW::Complete()
{
    // The last feed must precede the flag. The release store pairs with the acquire load in
    // IsDownloadFinished, so a thread that sees true also sees what was written before it.
    UpdateStream(true);
    m_Finished.store(true, std::memory_order_release);
}

void CurlWWW::OnResponse(void* const udata, const int64_t status, const uint64_t expectedLength,
                         const char* const header)
{
    CurlWWW* const download = static_cast<CurlWWW*>(udata);
    download->m_ResponseCode.store(static_cast<long>(status));
    // A length of 0 leaves -1 in place, which GetProgress and GetETA treat as unknown.
    if (expectedLength > 0)
        download->m_ExpectedLength.store(static_cast<int64_t>(expectedLength));
    AutoLock lock(download->m_DataMutex);
    download->m_ResponseHeaders = header != nullptr ? header : "";
}

void CurlWWW::OnData(void* const udata, const uint8_t* const bytes, const size_t length, uint32_t)
{
    CurlWWW* const download = static_cast<CurlWWW*>(udata);
    {
        // The inner block drops the lock before the stream is fed. Appending may move the buffer,
        // so readers of partial data need the same lock.
        AutoLock lock(download->m_DataMutex);
        download->m_Data.insert(download->m_Data.end(), bytes, bytes + length);
    }
    download->m_Received.fetch_add(static_cast<int64_t>(length));
    download->UpdateStream(false);
}

// Records the failure without finishing the download; the finished flag is left to Complete.
void CurlWWW::OnFailed(void* const udata, const int64_t code, const char* const message)
{
    CurlWWW* const download = static_cast<CurlWWW*>(udata);
    download->m_Failed.store(true);
    // An HTTP error becomes its bare number, such as "404", which ParseStatusAndHeaders reads back
    // as the status. Other failures keep their message.
    if (code >= 400)
        download->SetError(FormatString("%lld", static_cast<long long>(code)).c_str());
    else
        download->SetError(message);
}

void CurlWWW::OnFinished(void* const udata)
{
    static_cast<CurlWWW*>(udata)->Complete();
}

void CurlWWW::OnSentBody(void* const udata, const int64_t written, const int64_t expected)
{
    CurlWWW* const download = static_cast<CurlWWW*>(udata);
    download->m_UploadTotal.store(expected);
    download->m_Uploaded.store(written);
}

const uint8_t* CurlWWW::GetData()
{
    return m_Data.data();
}

// A later OnData may move the buffer, so the pointer is for use between LockPartialData and
// UnlockPartialData.
const uint8_t* CurlWWW::GetPartialData()
{
    return m_Data.data();
}

size_t CurlWWW::GetSize()
{
    AutoLock lock(m_DataMutex);
    return m_Data.size();
}

size_t CurlWWW::GetPartialSize()
{
    AutoLock lock(m_DataMutex);
    return m_Data.size();
}

// Assumes the average speed so far: with 250 of 1000 bytes received in 2 seconds, 750 * 2 / 250
// gives 6 seconds left. 0 means finished or not yet known.
double CurlWWW::GetETA()
{
    if (IsDownloadFinished())
        return 0.0;
    const int64_t expected = m_ExpectedLength.load();
    const int64_t received = m_Received.load();
    const double seconds = static_cast<double>(MachTicksToNanoseconds(GetMachAbsoluteTime() - m_StartTicks)) * 1e-9;
    if (expected <= 0 || received <= 0 || seconds <= 0.0)
        return 0.0;
    return static_cast<double>(expected - received) * seconds / static_cast<double>(received);
}

void CurlWWW::LockPartialData()
{
    m_DataMutex.Lock();
}

void CurlWWW::UnlockPartialData()
{
    m_DataMutex.Unlock();
}

void CurlWWW::Cancel()
{
    // A finished download keeps its result; cancelling it changes nothing.
    if (m_Connection == nullptr || IsDownloadFinished())
        return;
    WWWConnectionCancel(m_Connection);
    // The connection reports nothing more: the download ends here.
    if (!IsDownloadFinished())
    {
        m_Failed.store(true);
        SetError("Aborted");
        Complete();
    }
}

float CurlWWW::GetProgress()
{
    if (IsDownloadFinished())
        return 1.0f;
    // Without a length from the response the stream's expected size is used, and with neither the
    // progress stays 0 until the end. 300 of 1200 bytes give 0.25.
    int64_t expected = m_ExpectedLength.load();
    if (expected <= 0)
        expected = GetStreamExpectedSize();
    if (expected <= 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(m_Received.load()) / static_cast<double>(expected));
}

float CurlWWW::GetUploadProgress()
{
    const int64_t total = m_UploadTotal.load();
    // With no upload reported, progress jumps from 0 to 1 when the download finishes.
    if (total <= 0)
        return IsDownloadFinished() ? 1.0f : 0.0f;
    return static_cast<float>(static_cast<double>(m_Uploaded.load()) / static_cast<double>(total));
}

EngineString CurlWWW::GetResponseHeaders()
{
    // Returns a copy made under the lock, since OnResponse may replace the text.
    AutoLock lock(m_DataMutex);
    return m_ResponseHeaders;
}

bool CurlWWW::IsDataComplete()
{
    // Failed and cancelled downloads finish too, so the finished flag alone does not mean the data
    // is whole.
    return IsDownloadFinished() && !m_Failed.load();
}

void CurlWWW::BlockUntilDone()
{
    WWWConnectionWait(m_Connection);
}
