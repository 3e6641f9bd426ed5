/*
 * Builds a platform connection for one request and turns its reports into a status, headers, body
 * bytes and an error code. Start stores the handlers, the receiver and the completion flag,
 * creates the connection, reads the whole upload body into memory and only then starts the
 * transfer. From there control comes back through the WWWConnection functions, which find the
 * transport through udata: a response sets the status, data goes to the download handler, a
 * failure stores code and text, and the finish completes the handler. Atomics and m_ErrorLock
 * carry results from the loading thread to the owner.
 */
#include "Runtime/Network/WebRequest/WebRequestTransport.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Network/WebRequest/DownloadHandler.h"
#include "Runtime/Network/WebRequest/StatusHelper.h"
#include "Runtime/Network/WebRequest/UploadHandler.h"
#include "Runtime/Platform/WWWConnection.h"

namespace
{
const char* VerbText(const int32_t verb, const char* const customVerb)
{
    switch (verb)
    {
    case WebRequestTransport::kVerbGet:
        return "GET";
    case WebRequestTransport::kVerbPost:
        return "POST";
    case WebRequestTransport::kVerbPut:
        return "PUT";
    case WebRequestTransport::kVerbHead:
        return "HEAD";
    case WebRequestTransport::kVerbCustom:
        return customVerb != nullptr ? customVerb : "";
    default:
        return "unknown";
    }
}

// Agrees with StatusHelper::IsRedirect on every code: 302 and 307 pass, 304 and 306 do not, and
// 308 lies outside the range.
bool IsRedirectStatus(const int64_t status)
{
    return status >= 300 && status <= 307 && status != 304 && status != 306;
}
} // namespace

// Negative and positive codes share one switch, and whatever is not listed becomes
// kWebRequestErrorUnknown: 404 gives 2, while 303 gives 32. -999 gives 17, the value of
// kWebRequestErrorAborted.
int32_t MapWebConnectionError(const int64_t platformCode)
{
    switch (platformCode)
    {
    case -999:
        return 17;
    case -1003:
        return 7;
    case -1004:
        return 8;
    case -1007:
        return 18;
    case -1009:
        return 38;
    case -1010:
        return 30;
    case -1015:
    case -1016:
        return 26;
    case -1102:
        return 12;
    case -1200:
        return 16;
    case -1201:
    case -1202:
    case -1203:
    case -1204:
    case -1205:
    case -1206:
        return 23;
    case -3003:
        return 11;
    case -72007:
        return 14;
    case 122:
        return 27;
    case 300:
        return 20;
    case 303:
        return 32;
    case 305:
        return 5;
    case 306:
        return 6;
    default:
        return kWebRequestErrorUnknown;
    }
}

WebRequestTransport::~WebRequestTransport()
{
    if (m_Connection != nullptr)
        WWWConnectionDestroy(m_Connection);
}

void WebRequestTransport::Reset()
{
    m_Upload = nullptr;
    m_Download.store(nullptr);
    m_Receiver = nullptr;
    {
        AutoLock lock(m_ErrorLock);
        m_ErrorText.clear();
    }
    m_Connection = nullptr;
    m_Started = false;
    // Start refuses to run while this flag is set, so clearing it is what allows a new request
    // after an abort.
    m_Aborted.store(false);
    m_CompletionPending.store(false);
    m_ErrorCode.store(kWebRequestOK);
}

int32_t WebRequestTransport::Start(const char* const url, const int32_t completionMode, const int32_t verb,
                                   const char* const customVerb, const CaseInsensitiveHeaderMap* const headers,
                                   UploadHandler* const upload, DownloadHandler* const download,
                                   WebResponseReceiver* const receiver, const bool manualRedirects)
{
    if (m_Aborted.load(std::memory_order_acquire))
        return kWebRequestErrorAborted;

    // Reports of every connection come to the transport they were made for.
    WWWConnectionCallbacks callbacks{};
    callbacks.receivedResponse = &WWWConnectionReceivedResponse;
    callbacks.receivedData = &WWWConnectionReceivedData;
    // The lambda drops the error code WWWConnectionFailed returns; FailBeforeStart is the caller
    // that uses it.
    callbacks.failed = [](void* udata, const int64_t code, const char* message)
    { WWWConnectionFailed(udata, code, message); };
    callbacks.finished = &WWWConnectionFinished;
    callbacks.sentBodyData = &WWWConnectionSentBodyData;
    SetWWWConnectionCallbacks(callbacks);

    // The entries point into the strings of the map, so the map must stay unchanged until the
    // connection has been created.
    dynamic_array<WWWConnectionHeader> headerList(MemoryLabel::TempAlloc);
    if (headers != nullptr)
    {
        headerList.reserve(headers->size());
        for (const auto& [name, value] : *headers)
            headerList.push_back(WWWConnectionHeader{name.c_str(), value.c_str()});
    }

    // Stored before the connection exists, because its reports read these fields from the loading
    // thread, and FailBeforeStart needs the handler and the completion flag to finish the request.
    m_Upload = upload;
    m_Download.store(download, std::memory_order_release);
    m_Receiver = receiver;
    m_CompletionPending.store(completionMode == kCompleteContentOnFinish && download != nullptr,
                              std::memory_order_release);

    m_Connection = WWWConnectionCreate(this, VerbText(verb, customVerb),
                                       headers != nullptr ? headerList.data() : nullptr, headerList.size(), url);
    if (m_Connection == nullptr)
        return FailBeforeStart(kWWWErrorUnsupportedURL, "Malformed URL");

    dynamic_array<uint8_t> body(MemoryLabel::TempAlloc);
    if (upload != nullptr)
    {
        const uint64_t wanted = upload->GetBytesRemaining();
        // Read and WWWConnectionStart take 32-bit lengths, so a larger body is refused here
        // instead of being cut by the casts below.
        if (wanted > UINT32_MAX)
            return FailBeforeStart(kWWWErrorUnknown, "The request body is too large");
        body.resize_uninitialized(static_cast<size_t>(wanted));
        size_t read = 0;
        // A read may return fewer bytes than asked for, so this goes on until all are in or a read
        // gives 0. With 10 wanted and reads of 6 and then 0, the body is trimmed to 6.
        while (read < wanted)
        {
            const uint32_t count = upload->Read(body.data() + read, 1, static_cast<uint32_t>(wanted - read));
            if (count == UploadHandler::kReadError)
                return kWebRequestErrorAborted;
            if (count == 0)
                break;
            read += count;
        }
        body.resize_uninitialized(read);
    }

    // From here on Wait and IsDone ask the connection. Until then they leave it alone, since
    // m_Connection may still be null.
    m_Started = true;
    WWWConnectionStart(m_Connection, body.data(), static_cast<uint32_t>(body.size()), manualRedirects);
    return m_ErrorCode.load(std::memory_order_acquire);
}

// Sends itself the two reports a failing connection would give: the first stores the status, text
// and error code, the second completes the download handler. m_Started stays false, so IsDone is
// true at once.
int32_t WebRequestTransport::FailBeforeStart(const int64_t code, const char* const message)
{
    const int32_t error = WWWConnectionFailed(this, code, message);
    WWWConnectionFinished(this);
    return error;
}

void WebRequestTransport::Abort()
{
    if (m_Connection != nullptr)
    {
        WWWConnectionCancel(m_Connection);
        m_Aborted.store(true, std::memory_order_release);
    }
    // WWWConnectionFinished clears m_Download, so a handler whose transfer has already finished
    // gets no OnAbort.
    if (DownloadHandler* const download = m_Download.load(std::memory_order_acquire))
        download->OnAbort();
    m_ErrorCode.store(kWebRequestErrorAborted, std::memory_order_release);
}

void WebRequestTransport::Cancel()
{
    if (m_Connection != nullptr)
        WWWConnectionCancel(m_Connection);
}

void WebRequestTransport::Wait()
{
    if (m_Started)
        WWWConnectionWait(m_Connection);
}

bool WebRequestTransport::IsDone()
{
    // A connection that was never started has nothing left to do.
    return !m_Started || WWWConnectionIsRequestDone(m_Connection);
}

EngineString WebRequestTransport::GetErrorText()
{
    // The loading thread may replace the text at any time, so the caller gets a copy made under
    // the lock.
    AutoLock lock(m_ErrorLock);
    return m_ErrorText;
}

void WWWConnectionReceivedResponse(void* const udata, const int64_t status, const uint64_t expectedLength,
                                   const char* const header)
{
    WebRequestTransport& transport = *static_cast<WebRequestTransport*>(udata);
    if (WebResponseReceiver* const receiver = transport.m_Receiver)
    {
        // WWWConnectionReceivedData reads this status to tell whether a body belongs to a
        // redirect.
        if (receiver->status != nullptr)
            receiver->status->SetStatusCode(status);
        if (header != nullptr && receiver->headers != nullptr)
        {
            if (receiver->headersLock != nullptr)
                receiver->headersLock->Lock();
            ParseHeaders(*receiver->headers, header, std::strlen(header));
            if (receiver->headersLock != nullptr)
                receiver->headersLock->Unlock();
        }
    }
    // The headers lock is released by now. iPhoneWWW passes its m_DataLock as that lock, and its
    // download buffer takes the same one in ReceiveContentLength.
    DownloadHandler* const download = transport.m_Download.load(std::memory_order_acquire);
    // A length of 0 is not passed on, and one beyond 32 bits is capped: 5000000000 becomes
    // 4294967295.
    if (expectedLength != 0 && download != nullptr)
        download->ReceiveContentLength(static_cast<uint32_t>(std::min<uint64_t>(expectedLength, UINT32_MAX)));
}

void WWWConnectionReceivedData(void* const udata, const uint8_t* const bytes, const size_t length,
                               const uint32_t expectedLength)
{
    WebRequestTransport& transport = *static_cast<WebRequestTransport*>(udata);
    if (transport.m_Aborted.load(std::memory_order_acquire))
        return;
    // The body of a redirect is not delivered.
    if (transport.m_Receiver != nullptr && transport.m_Receiver->status != nullptr &&
        IsRedirectStatus(transport.m_Receiver->status->GetStatusCode()))
        return;
    DownloadHandler* const download = transport.m_Download.load(std::memory_order_acquire);
    if (download == nullptr)
        return;
    // Repeated for each piece and passed on even when 0, which lets iPhoneWWWDownloadBuffer ask
    // the bundle stream for a size instead.
    download->ReceiveContentLength(expectedLength);
    download->ReceiveData(bytes, static_cast<uint32_t>(length));
}

int32_t WWWConnectionFailed(void* const udata, const int64_t code, const char* const message)
{
    WebRequestTransport& transport = *static_cast<WebRequestTransport*>(udata);
    // The receiver gets the raw code in place of the HTTP status, while m_ErrorCode gets the
    // mapped one: for 303, the status is 303 and the error 32.
    if (transport.m_Receiver != nullptr && transport.m_Receiver->status != nullptr)
        transport.m_Receiver->status->SetStatusCode(code);
    if (message != nullptr)
    {
        AutoLock lock(transport.m_ErrorLock);
        transport.m_ErrorText = message;
    }
    const int32_t error = MapWebConnectionError(code);
    transport.m_ErrorCode.store(error, std::memory_order_release);
    return error;
}

void WWWConnectionFinished(void* const udata)
{
    WebRequestTransport& transport = *static_cast<WebRequestTransport*>(udata);
    DownloadHandler* const download = transport.m_Download.load(std::memory_order_acquire);
    // The exchange lets only one call see true, so a second finish report cannot complete the
    // content again.
    if (transport.m_CompletionPending.exchange(false, std::memory_order_acq_rel) && download != nullptr)
        download->CompleteContent();
    // Late data after the end is dropped.
    transport.m_Download.store(nullptr, std::memory_order_release);
}

void WWWConnectionSentBodyData(void* const udata, const int64_t totalWritten, int64_t)
{
    WebRequestTransport& transport = *static_cast<WebRequestTransport*>(udata);
    if (transport.m_Upload != nullptr)
        transport.m_Upload->OnBytesSent(totalWritten);
}
