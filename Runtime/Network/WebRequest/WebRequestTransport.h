#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Network/WebRequest/CaseInsensitiveHeaderMap.h"

class DownloadHandler;
class StatusHelper;
class UploadHandler;
class WWWConnection;

// Where a transport puts the response: the status and the header map, owned
// by the caller. With a lock, the headers are written under it so that the
// owner may read them while the transfer runs.
struct WebResponseReceiver
{
    StatusHelper* status = nullptr;
    CaseInsensitiveHeaderMap* headers = nullptr;
    Mutex* headersLock = nullptr;
};

// The request error codes this transport gives (the value 17 also marks an
// aborted request).
enum WebRequestError : int32_t
{
    kWebRequestOK = 0,
    kWebRequestErrorUnknown = 2,
    kWebRequestErrorAborted = 17,
};

// The platform error (or HTTP status) of a failure as a request error code.
int32_t MapWebConnectionError(int64_t platformCode);

// The engine half of one HTTP transfer: starts a platform connection
// (Runtime/Platform/WWWConnection) with itself as the connection's user data
// and takes the connection's reports on the loading thread, passing the body
// to the download handler. The owner polls IsDone and the handlers from the
// main thread. Handlers and the receiver are borrowed: the owner keeps them
// alive while the transport lives.
class WebRequestTransport
{
public:
    enum Verb : int32_t
    {
        kVerbGet = 0,
        kVerbPost = 1,
        kVerbPut = 2,
        kVerbHead = 3,
        kVerbCustom = 4,
    };
    // The completion mode under which the download handler is told when its
    // content is complete.
    static constexpr int32_t kCompleteContentOnFinish = -1;

    WebRequestTransport() = default;
    ~WebRequestTransport();
    WebRequestTransport(const WebRequestTransport&) = delete;
    WebRequestTransport& operator=(const WebRequestTransport&) = delete;

    // Clears every field (an existing connection is forgotten, not destroyed).
    void Reset();
    // The request error code: 17 after an abort or an unreadable body (the
    // connection then never starts), otherwise what a report already set.
    int32_t Start(const char* url, int32_t completionMode, int32_t verb, const char* customVerb,
                  const CaseInsensitiveHeaderMap* headers, UploadHandler* upload, DownloadHandler* download,
                  WebResponseReceiver* receiver, bool manualRedirects);
    // Cancels the connection and marks the transport aborted; the error code
    // is 17 in every case.
    void Abort();
    // Cancels the connection only.
    void Cancel();
    void Wait();
    bool IsDone();
    bool IsAborted() const { return m_Aborted.load(std::memory_order_acquire); }
    int32_t GetErrorCode() const { return m_ErrorCode.load(std::memory_order_acquire); }
    EngineString GetErrorText();

private:
    friend void WWWConnectionReceivedResponse(void*, int64_t, uint64_t, const char*);
    friend void WWWConnectionReceivedData(void*, const uint8_t*, size_t, uint32_t);
    friend int32_t WWWConnectionFailed(void*, int64_t, const char*);
    friend void WWWConnectionFinished(void*);
    friend void WWWConnectionSentBodyData(void*, int64_t, int64_t);

    // A request that cannot be sent fails and finishes at once, so that its
    // owner sees it done.
    int32_t FailBeforeStart(int64_t code, const char* message);

    UploadHandler* m_Upload = nullptr;
    std::atomic<DownloadHandler*> m_Download{nullptr};
    WebResponseReceiver* m_Receiver = nullptr;
    Mutex m_ErrorLock;
    EngineString m_ErrorText; // under m_ErrorLock
    WWWConnection* m_Connection = nullptr;
    bool m_Started = false;
    std::atomic<bool> m_Aborted{false};
    std::atomic<bool> m_CompletionPending{false};
    std::atomic<int32_t> m_ErrorCode{kWebRequestOK};
};

// The connection's reports (the table WebRequestTransport::Start installs),
// udata being the transport; they run on the loading thread.
void WWWConnectionReceivedResponse(void* udata, int64_t status, uint64_t expectedLength, const char* header);
// Dropped once aborted, and while the status is a redirect.
void WWWConnectionReceivedData(void* udata, const uint8_t* bytes, size_t length, uint32_t expectedLength);
// The request error code the failure maps to.
int32_t WWWConnectionFailed(void* udata, int64_t code, const char* message);
// Completes the download handler's content once, then forgets the handler.
void WWWConnectionFinished(void* udata);
void WWWConnectionSentBodyData(void* udata, int64_t totalWritten, int64_t totalExpected);
