/*
 * Runs HTTP and file requests on two pools of worker threads. WWWConnectionCreate parses the URL,
 * makes a delegate and lets a provider fill the request; WWWConnectionStart queues it, and a
 * worker runs it and reports response, data, failure and finish through callbacks on its own
 * thread. Redirects and authentication retries are separate curl transfers made in one loop, so
 * each hop is checked here. Connections are reference counted: the creator holds one reference and
 * a started run another. Cancelling sets a flag that the worker polls, so a destroyed connection
 * can live on until its worker lets go.
 */
#include "Runtime/Platform/WWWConnection.h"

#include <curl/curl.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "Platform/UIKit/AssertionHandler.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Platform/DeviceInfo.h"

namespace
{
// Compared with RunHttp's pass counter, which requests repeated for a credential advance as well.
constexpr int kMaxRedirects = 20;
// A delegate answering every challenge with a credential the server keeps
// refusing would retry for ever: its answers stop counting after these.
constexpr int kMaxDelegateCredentialAnswers = 5;
// This name and the two numbers below are handed to HandleAssertionFailure by WWWConnectionCreate.
// They are fixed values and do not follow the lines of this code.
constexpr const char* kConnectionClassFile = "Classes/Deroz/WWWConnection";
constexpr int kDelegateClassAssertionLine = 92;
constexpr int kProviderClassAssertionLine = 105;
constexpr size_t kFileReadChunk = 256 * 1024;

// The engine-wide callbacks, loaded by the workers at each report. Each is atomic by itself but
// the five are not replaced as a group, so they should be set before the first connection starts.
std::atomic<void (*)(void*, int64_t, uint64_t, const char*)> gReceivedResponse{nullptr};
std::atomic<void (*)(void*, const uint8_t*, size_t, uint32_t)> gReceivedData{nullptr};
std::atomic<void (*)(void*, int64_t, const char*)> gFailed{nullptr};
std::atomic<void (*)(void*)> gFinished{nullptr};
std::atomic<void (*)(void*, int64_t, int64_t)> gSentBodyData{nullptr};

// Folds ASCII letters only and does not depend on the locale, which suits schemes, host names and
// header names.
bool EqualsIgnoringCase(const std::string_view a, const std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// The platform's short text for an HTTP status.
const char* LocalizedStatusText(const long status)
{
    switch (status)
    {
    case 200:
        return "no error";
    case 201:
        return "created";
    case 204:
        return "no content";
    case 206:
        return "partial content";
    case 301:
        return "moved permanently";
    case 302:
        return "found";
    case 303:
        return "see other";
    case 304:
        return "not modified";
    case 307:
        return "temporarily redirected";
    case 400:
        return "bad request";
    case 401:
        return "unauthorized";
    case 403:
        return "forbidden";
    case 404:
        return "not found";
    case 405:
        return "method not allowed";
    case 500:
        return "internal server error";
    case 502:
        return "bad gateway";
    case 503:
        return "service unavailable";
    default:
        break;
    }
    // A status without a text of its own falls back on its class: 418 / 100 is 4 and reads "client
    // error", while 600 reads "unknown".
    switch (status / 100)
    {
    case 1:
        return "informational";
    case 2:
        return "success";
    case 3:
        return "redirected";
    case 4:
        return "client error";
    case 5:
        return "server error";
    default:
        return "unknown";
    }
}

// The parts of a URL the transport looks at; empty when absent.
struct ParsedURL
{
    EngineString scheme;
    EngineString host;
    EngineString port;
    EngineString user;
    EngineString password;
    EngineString path;
    // Without user and password.
    EngineString clean;
    // Set only when curl accepted the URL and its form without credentials could be built. Test it
    // before relying on the parts.
    bool valid = false;
};

// Copies one part out, because curl allocates the text and it has to go back through curl_free. An
// absent part gives an empty string, not an error.
EngineString GetURLPart(CURLU* handle, const CURLUPart part, const unsigned flags = 0)
{
    char* value = nullptr;
    EngineString result;
    if (curl_url_get(handle, part, &value, flags) == CURLUE_OK && value != nullptr)
        result = value;
    curl_free(value);
    return result;
}

ParsedURL ParseURL(const char* url)
{
    ParsedURL parsed;
    CURLU* const handle = curl_url();
    // curl_url_cleanup accepts a null handle, so one branch serves both a failed allocation and a
    // null URL.
    if (handle == nullptr || url == nullptr)
    {
        curl_url_cleanup(handle);
        return parsed;
    }
    // The flag lets schemes through that curl itself cannot transfer. What may really be fetched
    // is decided later, by the file test in WWWConnectionCreate and the protocol list in RunHttp.
    if (curl_url_set(handle, CURLUPART_URL, url, CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        parsed.scheme = GetURLPart(handle, CURLUPART_SCHEME);
        parsed.host = GetURLPart(handle, CURLUPART_HOST);
        parsed.port = GetURLPart(handle, CURLUPART_PORT);
        parsed.user = GetURLPart(handle, CURLUPART_USER, CURLU_URLDECODE);
        parsed.password = GetURLPart(handle, CURLUPART_PASSWORD, CURLU_URLDECODE);
        parsed.path = GetURLPart(handle, CURLUPART_PATH, CURLU_URLDECODE);
        // The order matters: the credentials were read above, are erased here, and only then is
        // the URL rebuilt. The clean form can therefore go to a provider or into a request without
        // them.
        curl_url_set(handle, CURLUPART_USER, nullptr, 0);
        curl_url_set(handle, CURLUPART_PASSWORD, nullptr, 0);
        parsed.clean = GetURLPart(handle, CURLUPART_URL);
        parsed.valid = !parsed.clean.empty();
    }
    curl_url_cleanup(handle);
    return parsed;
}

// A Location value resolved against the URL it came from; empty when it
// cannot be.
EngineString ResolveURL(const char* base, const char* reference)
{
    EngineString resolved;
    CURLU* const handle = curl_url();
    if (handle == nullptr)
        return resolved;
    // Setting a second URL on the same handle makes curl resolve it against the first, so a
    // relative reference such as ../b works and an absolute one replaces the base.
    if (curl_url_set(handle, CURLUPART_URL, base, CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_set(handle, CURLUPART_URL, reference, CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
        resolved = GetURLPart(handle, CURLUPART_URL);
    curl_url_cleanup(handle);
    return resolved;
}

// Ports are compared as written, and one that is left out stays empty. A URL that spells out the
// default port thus does not match one that omits it, and the credentials are then withheld.
bool SameOrigin(const ParsedURL& a, const ParsedURL& b)
{
    return EqualsIgnoringCase(a.scheme.c_str(), b.scheme.c_str()) &&
           EqualsIgnoringCase(a.host.c_str(), b.host.c_str()) && a.port == b.port;
}

// A real path strictly inside, or equal to, one of the folders.
bool IsInsideFolder(const char* path, const char* folder)
{
    // The path must already come from realpath. The folder is resolved here as well, so that a
    // symbolic link in its own path does not make the comparison fail.
    if (folder == nullptr || folder[0] == '\0')
        return false;
    char resolvedFolder[PATH_MAX];
    if (realpath(folder, resolvedFolder) == nullptr)
        return false;
    const size_t length = std::strlen(resolvedFolder);
    // The character after the prefix decides: for the folder /a/Docs the path /a/Docs/x passes and
    // /a/DocsOld/x does not.
    return std::strncmp(path, resolvedFolder, length) == 0 && (path[length] == '/' || path[length] == '\0');
}
} // namespace

// One request with its transfer state. The public request fields are filled in before the
// connection is queued and read by the worker afterwards, so they carry no lock. While it runs,
// other threads go through the abort flag, the reference count, and the report and finish mutexes.
class WWWConnection
{
public:
    WWWConnection() : m_Body(MemoryLabel::Network) {}
    ~WWWConnection()
    {
        if (m_Headers != nullptr)
            curl_slist_free_all(m_Headers);
        if (m_Delegate != nullptr)
            DeleteWithLabel(m_Delegate, MemoryLabel::Network);
    }

    // Relaxed is enough for taking a reference, as the caller already holds one. Release needs the
    // stronger order, so that the last owner sees the other threads' writes before it deletes the
    // object.
    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
            DeleteWithLabel(this, MemoryLabel::Network);
    }

    void Run();
    void Cancel();
    void Finish();
    void Wait();
    bool IsDone();

    void* m_Udata = nullptr;
    // Owned by the connection. The destructor deletes it with the Network label, so a registered
    // newDelegate has to allocate with that label.
    WWWConnectionDelegate* m_Delegate = nullptr;
    // Callbacks of this connection alone (an asynchronous send); null: the
    // engine's.
    const WWWConnectionCallbacks* m_OwnCallbacks = nullptr;
    EngineString m_Method;
    ParsedURL m_URL;
    curl_slist* m_Headers = nullptr;
    dynamic_array<uint8_t> m_Body;
    bool m_HasBody = false;
    bool m_IsFile = false;
    bool m_ManuallyHandleRedirect = false;
    // Set by Cancel and not cleared again, so a cancelled connection cannot be reused for another
    // run.
    std::atomic<bool> m_ShouldAbort{false};

private:
    // What RunHttp does once the current transfer returns, chosen by the curl callbacks while it
    // runs. Deliver passes the body on and ends; Follow and Retry lead to another request. The
    // last two stop the transfer from inside a callback, which curl returns as an error that
    // RunHttp must not take for a network failure.
    enum class HopAction
    {
        Deliver,
        Follow,
        Retry,
        ChallengeCancelled,
        Stopped,
    };

    // Runs a report unless the connection was cancelled; Cancel waits for a
    // report in progress, so none runs after it returned.
    template <typename Report>
    void ReportToEngine(Report report)
    {
        // The mutex is recursive so that a callback may cancel or destroy its own connection:
        // Cancel then locks it again on the same thread instead of blocking for ever.
        const std::lock_guard<std::recursive_mutex> lock(m_ReportMutex);
        if (!m_ShouldAbort.load(std::memory_order_acquire))
            report();
    }
    void ReportFailure(int64_t code, const char* message);
    void ReportFinished();
    void RunFile();
    void RunHttp();
    void HandleResponse(CURL* easy, long status, const char* location);
    void EndOfHeaders(CURL* easy);

    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                          curl_off_t uploaded);
    static int OnPrerequest(void* self, char* primaryAddress, char* localAddress, int primaryPort, int localPort);

    // The connection's own callbacks replace the engine's as a whole, so a null entry among them
    // means no report and not a fallback to the engine's. The other four selectors work the same
    // way.
    auto ResponseCallback() const
    {
        return m_OwnCallbacks != nullptr ? m_OwnCallbacks->receivedResponse : gReceivedResponse.load();
    }
    auto DataCallback() const
    {
        return m_OwnCallbacks != nullptr ? m_OwnCallbacks->receivedData : gReceivedData.load();
    }
    auto FailedCallback() const { return m_OwnCallbacks != nullptr ? m_OwnCallbacks->failed : gFailed.load(); }
    auto FinishedCallback() const { return m_OwnCallbacks != nullptr ? m_OwnCallbacks->finished : gFinished.load(); }
    auto SentCallback() const
    {
        return m_OwnCallbacks != nullptr ? m_OwnCallbacks->sentBodyData : gSentBodyData.load();
    }

    std::atomic<int> m_References{1};
    std::recursive_mutex m_ReportMutex;
    std::mutex m_FinishMutex;
    std::condition_variable m_FinishCondition;
    // Guarded by m_FinishMutex. It turns false when the run has ended or the connection was
    // cancelled, whichever comes first.
    bool m_RequestPresent = true;

    // Transfer state, connection thread only.
    CURL* m_Easy = nullptr;
    // The URL of the hop in progress, without credentials. The callbacks take the challenge's host
    // from it and resolve a manual redirect against it.
    EngineString m_CurrentURL;
    HopAction m_Action = HopAction::Deliver;
    EngineString m_ResponseHeaderLines;
    EngineString m_Location;
    bool m_HasChallenge = false;
    uint64_t m_EstimatedLength = 0;
    // Counts the HTTP challenges that no delegate took; only the first of them is answered with
    // the URL's credentials.
    int m_RetryCount = 0;
    int m_DelegateCredentialAnswers = 0;
    // Turned off by the first redirect to another origin and not turned on again, even if the
    // chain comes back.
    bool m_SendCredentials = false;
    // The credential the next retry sends: the URL's or a delegate's.
    EngineString m_AnswerUser;
    EngineString m_AnswerPassword;
    // The host whose server trust the delegate accepted last.
    EngineString m_TrustedHost;
    // Starts at -1 so that a first count of 0 bytes is seen as a change and reported.
    int64_t m_LastUploaded = -1;
};

namespace
{
// A pool of threads, each running one connection at a time; connections
// beyond the limit wait in order for a free thread.
// One unit of work of a queue: a connection's run or an asynchronous send.
struct QueuedOperation
{
    void (*run)(void* context);
    void* context;
};

class ConnectionQueue
{
public:
    explicit ConnectionQueue(const char* name) : m_Name(name) {}

    void Add(QueuedOperation operation, int limit);
    void Shutdown();

private:
    static void* WorkerEntry(void* self);
    void Work();

    const char* m_Name;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<QueuedOperation, STLLabelAllocator<QueuedOperation, MemoryLabel::Network>> m_Pending;
    dynamic_array<Thread*> m_Threads{MemoryLabel::Network};
    // Threads that are not running an operation, including one just created that has yet to take
    // its first. Add compares it with the pending count to decide whether another thread is
    // needed.
    int m_Idle = 0;
    bool m_Stopping = false;
};

// Created together on the first start, freed by ShutdownWWWConnectionQueues.
std::mutex gQueuesMutex;
ConnectionQueue* gWebQueue = nullptr;
ConnectionQueue* gFileQueue = nullptr;

// Both queues are made together, so testing one pointer covers both. The lock makes first starts
// on different threads share the same pair.
ConnectionQueue& QueueFor(const bool file)
{
    const std::lock_guard<std::mutex> lock(gQueuesMutex);
    if (gWebQueue == nullptr)
    {
        gWebQueue = NewWithLabel<ConnectionQueue>(MemoryLabel::Network, "WWW web connections");
        gFileQueue = NewWithLabel<ConnectionQueue>(MemoryLabel::Network, "WWW file connections");
    }
    return file ? *gFileQueue : *gWebQueue;
}

// With a limit of 2 and no threads yet, the first Add finds 1 pending against 0 idle and starts a
// thread. A second Add before that thread wakes finds 2 against 1 and starts another. A third
// finds 3 against 2 but is at the limit, so its operation waits for a worker to come free.
void ConnectionQueue::Add(const QueuedOperation operation, const int limit)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Pending.push_back(operation);
    // Every waiting connection gets a thread of its own, up to the limit.
    if (m_Pending.size() > static_cast<size_t>(m_Idle) && static_cast<int>(m_Threads.size()) < limit)
    {
        Thread* const thread = NewWithLabel<Thread>(MemoryLabel::Network);
        thread->SetName(m_Name);
        // The new worker begins by taking m_Mutex, which is held here, so it cannot lower m_Idle
        // before the code below has raised it. If the thread does not start, the operation simply
        // stays in the queue.
        if (thread->Run(&ConnectionQueue::WorkerEntry, this))
        {
            m_Threads.push_back(thread);
            ++m_Idle;
        }
        else
            DeleteWithLabel(thread, MemoryLabel::Network);
    }
    lock.unlock();
    m_Wake.notify_one();
}

void* ConnectionQueue::WorkerEntry(void* const self)
{
    static_cast<ConnectionQueue*>(self)->Work();
    return nullptr;
}

void ConnectionQueue::Work()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        // Stopping alone does not end a worker. It leaves only when the queue is empty too, so
        // operations queued before a shutdown are still run.
        m_Wake.wait(lock, [this] { return m_Stopping || !m_Pending.empty(); });
        if (m_Pending.empty())
            return;
        const QueuedOperation operation = m_Pending.front();
        m_Pending.pop_front();
        --m_Idle;
        // The lock is given up while the operation runs; otherwise a long transfer would block
        // every Add and the other workers.
        lock.unlock();
        operation.run(operation.context);
        lock.lock();
        ++m_Idle;
    }
}

// Returns after the workers have run what was queued and have exited. The flag is set under the
// mutex so that a worker about to wait cannot miss it, and the mutex is released before the joins
// because the workers need it to finish.
void ConnectionQueue::Shutdown()
{
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    for (Thread* const thread : m_Threads)
    {
        thread->WaitForExit(false);
        DeleteWithLabel(thread, MemoryLabel::Network);
    }
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_Threads.clear();
    m_Idle = 0;
    m_Stopping = false;
}

std::once_flag gCurlInitialised;

// The registry of run-time classes and the two class-name settings.
struct RegisteredConnectionClass
{
    // Either function may be null: the built-in delegates have no allocRequest and the built-in
    // provider has no newDelegate. WWWConnectionCreate tests the one it needs.
    WWWConnectionDelegate* (*newDelegate)();
    WWWRequestProviderFunction allocRequest;
};
using ConnectionClassMap =
    std::map<EngineString, RegisteredConnectionClass, std::less<EngineString>,
             STLLabelAllocator<std::pair<const EngineString, RegisteredConnectionClass>, MemoryLabel::Network>>;
std::mutex gClassesMutex;
ConnectionClassMap* gClasses = nullptr;
EngineString* gDelegateClassName = nullptr;
EngineString* gProviderClassName = nullptr;
constexpr const char* kDefaultDelegateClassName = "DerozWWWConnectionDelegate";
constexpr const char* kDefaultProviderClassName = "DerozWWWRequestDefaultProvider";

// Callers hold gClassesMutex.
void EnsureConnectionClassesLocked()
{
    // The built-in classes are entered by the first caller, before its own change, so a later
    // registration under one of their names replaces them.
    if (gClasses != nullptr)
        return;
    gClasses = NewWithLabel<ConnectionClassMap>(MemoryLabel::Network);
    gDelegateClassName = NewWithLabel<EngineString>(MemoryLabel::Network, kDefaultDelegateClassName);
    gProviderClassName = NewWithLabel<EngineString>(MemoryLabel::Network, kDefaultProviderClassName);
    (*gClasses)[kDefaultDelegateClassName] = {
        []() -> WWWConnectionDelegate* { return NewWithLabel<WWWConnectionDelegate>(MemoryLabel::Network); }, nullptr};
    (*gClasses)["DerozWWWConnectionSelfSignedCertDelegate"] = {
        []() -> WWWConnectionDelegate*
        { return NewWithLabel<WWWConnectionSelfSignedCertDelegate>(MemoryLabel::Network); },
        nullptr};
    (*gClasses)[kDefaultProviderClassName] = {nullptr, [](WWWRequest& request, const char* method, const char* url,
                                                          const WWWConnectionHeader* headers, const size_t headerCount)
                                              {
                                                  request.SetURL(url);
                                                  request.SetHTTPMethod(method);
                                                  for (size_t i = 0; i < headerCount; ++i)
                                                      request.SetHeaderField(headers[i].name, headers[i].value);
                                              }};
}

// The classes the two settings name now; a missing one comes back empty.
void LookUpConnectionClasses(RegisteredConnectionClass& delegateClass, RegisteredConnectionClass& providerClass)
{
    const std::lock_guard<std::mutex> lock(gClassesMutex);
    EnsureConnectionClassesLocked();
    // The entries are copied out, so the class functions run later without gClassesMutex and may
    // register classes or change the settings themselves.
    const auto delegateEntry = gClasses->find(*gDelegateClassName);
    delegateClass = delegateEntry != gClasses->end() ? delegateEntry->second : RegisteredConnectionClass{};
    const auto providerEntry = gClasses->find(*gProviderClassName);
    providerClass = providerEntry != gClasses->end() ? providerEntry->second : RegisteredConnectionClass{};
}

// The request a provider fills, as the connection will send it.
class ProvidedRequest final : public WWWRequest
{
public:
    void SetHTTPMethod(const char* method) override { m_Method = method != nullptr ? method : ""; }
    void SetURL(const char* url) override { m_URL = url != nullptr ? url : ""; }
    void SetHeaderField(const char* name, const char* value) override
    {
        if (name == nullptr || value == nullptr)
            return;
        // Names are matched without regard to case and the later value wins, so the request holds
        // at most one field per name.
        for (Field& field : m_Fields)
        {
            if (EqualsIgnoringCase(field.name.c_str(), name))
            {
                field.value = value;
                return;
            }
        }
        m_Fields.push_back(Field{name, value});
    }
    ~ProvidedRequest() = default;

    struct Field
    {
        EngineString name;
        EngineString value;
    };
    EngineString m_Method;
    EngineString m_URL;
    std::vector<Field, STLLabelAllocator<Field, MemoryLabel::Network>> m_Fields;
};

void RunQueuedConnection(void* const context)
{
    WWWConnection* const connection = static_cast<WWWConnection*>(context);
    connection->Run();
    // Gives back the reference that WWWConnectionStart took. If the caller has destroyed the
    // connection in the meantime, this is what deletes it.
    connection->Release();
}
} // namespace

// False means not handled: an HTTP challenge then falls to the URL's credentials, and a server
// whose certificate curl has verified is accepted.
bool WWWConnectionDelegate::HandleAuthenticationChallenge(WWWAuthenticationChallenge&)
{
    return false;
}

bool WWWConnectionSelfSignedCertDelegate::HandleAuthenticationChallenge(WWWAuthenticationChallenge& challenge)
{
    if (challenge.kind != WWWAuthenticationChallenge::kServerTrust)
        return WWWConnectionDelegate::HandleAuthenticationChallenge(challenge);
    // OnPrerequest asks only after curl has checked the certificate and passes trustVerified as
    // true, so on that path the answer is a credential and the request goes on.
    challenge.answer = challenge.trustVerified ? WWWAuthenticationChallenge::kAnswerCredential
                                               : WWWAuthenticationChallenge::kAnswerCancel;
    return true;
}

// Registering a name again replaces its class. Connections that already exist keep their delegate,
// because the map is read only at creation.
void RegisterWWWConnectionClass(const WWWConnectionClass& klass)
{
    if (klass.name == nullptr)
        return;
    const std::lock_guard<std::mutex> lock(gClassesMutex);
    EnsureConnectionClassesLocked();
    (*gClasses)[klass.name] = RegisteredConnectionClass{klass.newDelegate, klass.allocRequest};
}

// The name need not be registered yet: it is looked up at each creation, which fails if the name
// is still unknown by then. Null restores the default.
void SetWWWConnectionDelegateClassName(const char* const name)
{
    const std::lock_guard<std::mutex> lock(gClassesMutex);
    EnsureConnectionClassesLocked();
    *gDelegateClassName = name != nullptr ? name : kDefaultDelegateClassName;
}

void SetWWWRequestProviderClassName(const char* const name)
{
    const std::lock_guard<std::mutex> lock(gClassesMutex);
    EnsureConnectionClassesLocked();
    *gProviderClassName = name != nullptr ? name : kDefaultProviderClassName;
}

// Callers follow this with ReportFinished, so a transfer that breaks off with an error ends in
// both reports, failure first. An HTTP error status takes the other way, through HandleResponse.
void WWWConnection::ReportFailure(const int64_t code, const char* const message)
{
    ReportToEngine(
        [&]
        {
            if (const auto failed = FailedCallback())
                failed(m_Udata, code, message);
        });
}

void WWWConnection::ReportFinished()
{
    ReportToEngine(
        [&]
        {
            if (const auto finished = FinishedCallback())
                finished(m_Udata);
        });
}

// Called at the end of a run and also by Cancel, so it can run twice; the second call changes
// nothing. After a cancel IsDone is therefore true although the worker may still be inside the
// transfer.
void WWWConnection::Finish()
{
    const std::lock_guard<std::mutex> lock(m_FinishMutex);
    m_RequestPresent = false;
    m_FinishCondition.notify_all();
}

bool WWWConnection::IsDone()
{
    const std::lock_guard<std::mutex> lock(m_FinishMutex);
    return !m_RequestPresent;
}

// Must not be called from one of the connection's own callbacks while it runs: the worker would be
// waiting for the end of its own run.
void WWWConnection::Wait()
{
    std::unique_lock<std::mutex> lock(m_FinishMutex);
    m_FinishCondition.wait(lock, [this] { return !m_RequestPresent; });
}

void WWWConnection::Cancel()
{
    // The flag goes up before the mutex is taken. A report that gets the mutex later then sees it
    // and skips its callback; in the other order, one could still start after the wait.
    m_ShouldAbort.store(true, std::memory_order_release);
    // Waits for a report in progress; later ones see the flag.
    {
        const std::lock_guard<std::recursive_mutex> lock(m_ReportMutex);
    }
    Finish();
}

void WWWConnection::Run()
{
    // A connection cancelled while it was queued ends here, with no transfer and no report.
    if (m_ShouldAbort.load(std::memory_order_acquire))
    {
        Finish();
        return;
    }
    if (m_IsFile)
        RunFile();
    else
        RunHttp();
    // Comes after the last report, so a blocking start that was not cancelled returns with
    // everything already delivered.
    Finish();
}

// Serves a file URL with the reports of a download: a response with status 200, the data in
// chunks, then finished. An empty file gives a length of 0 and no data report.
void WWWConnection::RunFile()
{
    char resolved[PATH_MAX];
    // Resolving comes first because it removes symbolic links and .. steps, so the folder test
    // sees where the file really lies. The same resolved path is opened below.
    if (realpath(m_URL.path.c_str(), resolved) == nullptr)
    {
        ReportFailure(kWWWErrorFileDoesNotExist, "The requested file does not exist.");
        ReportFinished();
        return;
    }
    if (!IsInsideFolder(resolved, GetBundlePath()) && !IsInsideFolder(resolved, GetDocumentsPath()) &&
        !IsInsideFolder(resolved, GetCachesPath()))
    {
        ReportFailure(kWWWErrorNoPermissionsToReadFile, "The file is outside the folders the application may read.");
        ReportFinished();
        return;
    }
    FILE* const file = std::fopen(resolved, "rb");
    if (file == nullptr)
    {
        ReportFailure(kWWWErrorNoPermissionsToReadFile, "The file could not be opened.");
        ReportFinished();
        return;
    }
    // Measured by seeking to the end and back. The length stays 0 when it cannot be found, and the
    // reading goes ahead regardless.
    uint64_t length = 0;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        const long end = std::ftell(file);
        length = end > 0 ? static_cast<uint64_t>(end) : 0;
        std::fseek(file, 0, SEEK_SET);
    }
    ReportToEngine(
        [&]
        {
            if (const auto response = ResponseCallback())
                response(m_Udata, 200, length, nullptr);
        });
    dynamic_array<uint8_t> buffer(kFileReadChunk, MemoryLabel::Network);
    size_t read = 0;
    // The flag is read before each chunk, so a cancel ends the loop at the next one. With chunks
    // of 256 KiB a file of 600 KiB arrives as 262144, 262144 and 90112 bytes.
    while (!m_ShouldAbort.load(std::memory_order_acquire) &&
           (read = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
    {
        ReportToEngine(
            [&]
            {
                if (const auto data = DataCallback())
                    data(m_Udata, buffer.data(), read, static_cast<uint32_t>(length));
            });
    }
    // Has to be read before fclose, after which the stream may no longer be used. A zero from
    // fread alone does not tell an error from the end of the file.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        ReportFailure(kWWWErrorNoPermissionsToReadFile, "The file could not be read.");
    ReportFinished();
}

void WWWConnection::HandleResponse(CURL* const easy, const long status, const char* const location)
{
    // curl gives -1 when the server sent no length. That, an empty body and the body of a redirect
    // all end up as 0, which stands for no estimate.
    curl_off_t contentLength = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
    const bool redirect = status >= 300 && status <= 399;
    m_EstimatedLength = contentLength >= 1 && !redirect ? static_cast<uint64_t>(contentLength) : 0;
    const char* const text = LocalizedStatusText(status);
    // The first line is composed here with a fixed protocol version and the local text, so a 404
    // begins with "Status: HTTP/1.1 404 not found". The collected header lines follow it.
    EngineString header = FormatString("Status: HTTP/1.1 %ld %s\n", status, text);
    header += m_ResponseHeaderLines;
    if (location != nullptr)
        header += FormatString("Location: %s\n", location);
    ReportToEngine(
        [&]
        {
            // An error status is reported as a failure and then also as a response. The body and
            // the finished report still come after it, so a receiver can read the error page.
            if (status >= 400)
            {
                if (const auto failed = FailedCallback())
                    failed(m_Udata, status, text);
            }
            if (const auto response = ResponseCallback())
                response(m_Udata, status, m_EstimatedLength, header.c_str());
        });
}

// Decides what becomes of a response once its header block is complete and before its body
// arrives. OnBody goes by the m_Action chosen here when it passes the body on or drops it.
void WWWConnection::EndOfHeaders(CURL* const easy)
{
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // An interim response such as 100 is followed by the real one, so nothing is decided yet.
    if (status >= 100 && status <= 199)
        return;
    // A 3xx status without a Location, as is usual for 304, is delivered like an ordinary
    // response.
    const bool redirect = status >= 300 && status <= 399 && !m_Location.empty();
    if (redirect && m_ManuallyHandleRedirect)
    {
        // The reported headers carry the absolute target in place of the
        // server's Location.
        EngineString lines;
        size_t start = 0;
        // Copies every line but those whose first nine characters are "location:" in any case.
        // HandleResponse then adds one line with the resolved target, or with the server's own
        // text when it cannot be resolved.
        while (start < m_ResponseHeaderLines.size())
        {
            size_t end = m_ResponseHeaderLines.find('\n', start);
            end = end == EngineString::npos ? m_ResponseHeaderLines.size() : end + 1;
            const std::string_view line(m_ResponseHeaderLines.data() + start, end - start);
            if (!EqualsIgnoringCase(line.substr(0, std::min<size_t>(line.size(), 9)), "location:"))
                lines.append(line.data(), line.size());
            start = end;
        }
        m_ResponseHeaderLines = lines;
        const EngineString target = ResolveURL(m_CurrentURL.c_str(), m_Location.c_str());
        HandleResponse(easy, status, target.empty() ? m_Location.c_str() : target.c_str());
        // Makes OnHeader end the transfer and RunHttp leave without a finished report; the waiting
        // caller is woken by Finish.
        m_Action = HopAction::Stopped;
        return;
    }
    if (redirect)
    {
        m_Action = HopAction::Follow;
        return;
    }
    // A 401 without a WWW-Authenticate header poses no challenge and is delivered as an error
    // response.
    if (status == 401 && m_HasChallenge)
    {
        // The delegate may answer first; otherwise the URL's credentials
        // answer the first challenge of their own host and any other
        // challenge is cancelled.
        const ParsedURL current = ParseURL(m_CurrentURL.c_str());
        WWWAuthenticationChallenge challenge{WWWAuthenticationChallenge::kHTTP,
                                             current.host.c_str(),
                                             false,
                                             WWWAuthenticationChallenge::kAnswerNone,
                                             nullptr,
                                             nullptr};
        if (m_Delegate != nullptr && m_Delegate->HandleAuthenticationChallenge(challenge))
        {
            // The counter stands last in the condition, so only complete answers are counted: the
            // fifth is still sent and the sixth cancels. A delegate that takes the challenge
            // without giving both user and password cancels it at once.
            const bool answer = challenge.answer == WWWAuthenticationChallenge::kAnswerCredential &&
                                challenge.user != nullptr && challenge.password != nullptr &&
                                ++m_DelegateCredentialAnswers <= kMaxDelegateCredentialAnswers;
            if (answer)
            {
                m_AnswerUser = challenge.user;
                m_AnswerPassword = challenge.password;
            }
            m_Action = answer ? HopAction::Retry : HopAction::ChallengeCancelled;
            return;
        }
        // Reached when no delegate took the challenge. From the second one on the URL's
        // credentials are not offered again, since a server that refused them once would keep the
        // loop going.
        ++m_RetryCount;
        const bool answer = m_RetryCount == 1 && m_SendCredentials && !m_URL.user.empty() && !m_URL.password.empty();
        if (answer)
        {
            m_AnswerUser = m_URL.user;
            m_AnswerPassword = m_URL.password;
        }
        m_Action = answer ? HopAction::Retry : HopAction::ChallengeCancelled;
        return;
    }
    HandleResponse(easy, status, nullptr);
    m_Action = HopAction::Deliver;
}

// curl calls this once for each complete header line. Returning another count than it passed in
// stops the transfer, which is how a cancel, a cancelled challenge and a manual redirect end it
// early.
size_t WWWConnection::OnHeader(char* const data, const size_t size, const size_t count, void* const self)
{
    WWWConnection& connection = *static_cast<WWWConnection*>(self);
    const size_t length = size * count;
    if (connection.m_ShouldAbort.load(std::memory_order_acquire))
        return 0;
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.empty())
    {
        // The empty line closes the header block. EndOfHeaders still reads the collected lines, so
        // they are cleared only afterwards.
        connection.EndOfHeaders(connection.m_Easy);
        if (connection.m_Action == HopAction::ChallengeCancelled || connection.m_Action == HopAction::Stopped)
            return 0;
        connection.m_ResponseHeaderLines.clear();
        return length;
    }
    // A status line opens a new block, so whatever an interim response left behind is dropped and
    // cannot be taken for part of the final one.
    if (line.substr(0, 5) == "HTTP/")
    {
        connection.m_ResponseHeaderLines.clear();
        connection.m_Location.clear();
        connection.m_HasChallenge = false;
        return length;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return length;
    const std::string_view name = line.substr(0, colon);
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    if (EqualsIgnoringCase(name, "location"))
        connection.m_Location.assign(value.data(), value.size());
    if (EqualsIgnoringCase(name, "www-authenticate"))
        connection.m_HasChallenge = true;
    // Lines are rebuilt with one space after the colon and a bare newline:
    // "Content-Type:text/plain" becomes "Content-Type: text/plain".
    connection.m_ResponseHeaderLines.append(name.data(), name.size());
    connection.m_ResponseHeaderLines += ": ";
    connection.m_ResponseHeaderLines.append(value.data(), value.size());
    connection.m_ResponseHeaderLines += "\n";
    return length;
}

size_t WWWConnection::OnBody(char* const data, const size_t size, const size_t count, void* const self)
{
    WWWConnection& connection = *static_cast<WWWConnection*>(self);
    const size_t length = size * count;
    if (connection.m_ShouldAbort.load(std::memory_order_acquire))
        return 0;
    // The body of a redirect to follow or of an answered challenge is read but dropped. Returning
    // the full length lets the transfer complete normally, so curl can keep the connection for the
    // next request.
    if (connection.m_Action != HopAction::Deliver)
        return length;
    connection.ReportToEngine(
        [&]
        {
            if (const auto received = connection.DataCallback())
                received(connection.m_Udata, reinterpret_cast<const uint8_t*>(data), length,
                         static_cast<uint32_t>(connection.m_EstimatedLength));
        });
    return length;
}

int WWWConnection::OnProgress(void* const self, curl_off_t, curl_off_t, const curl_off_t uploadTotal,
                              const curl_off_t uploaded)
{
    WWWConnection& connection = *static_cast<WWWConnection*>(self);
    // curl calls this from time to time even when no data moves, so a cancel is noticed on a
    // silent connection too. A result other than 0 aborts the transfer.
    if (connection.m_ShouldAbort.load(std::memory_order_acquire))
        return 1;
    // Calls also come when nothing was uploaded in between, so only a changed count is reported.
    // Requests without a body have a total of 0 and give no report.
    if (uploadTotal > 0 && uploaded != connection.m_LastUploaded)
    {
        connection.m_LastUploaded = uploaded;
        connection.ReportToEngine(
            [&]
            {
                if (const auto sent = connection.SentCallback())
                    sent(connection.m_Udata, uploaded, uploadTotal);
            });
    }
    return 0;
}

// Runs once the connection and its TLS handshake are done but before the request goes out, so a
// refusal by the delegate keeps the request and its headers from being sent.
int WWWConnection::OnPrerequest(void* const self, char*, char*, int, int)
{
    WWWConnection& connection = *static_cast<WWWConnection*>(self);
    const ParsedURL current = ParseURL(connection.m_CurrentURL.c_str());
    // Plain HTTP has no server trust to ask about, and the host accepted last is not asked about
    // again. Only one host is remembered, so a chain from one host to a second and back asks three
    // times.
    if (connection.m_Delegate == nullptr || !EqualsIgnoringCase(current.scheme.c_str(), "https") ||
        connection.m_TrustedHost == current.host)
        return CURL_PREREQFUNC_OK;
    WWWAuthenticationChallenge challenge{WWWAuthenticationChallenge::kServerTrust,
                                         current.host.c_str(),
                                         true,
                                         WWWAuthenticationChallenge::kAnswerNone,
                                         nullptr,
                                         nullptr};
    // A delegate that leaves the challenge alone lets the verified server pass. One that takes it
    // has to answer with a credential; anything else aborts the request.
    if (connection.m_Delegate->HandleAuthenticationChallenge(challenge) &&
        challenge.answer != WWWAuthenticationChallenge::kAnswerCredential)
    {
        connection.m_Action = HopAction::ChallengeCancelled;
        return CURL_PREREQFUNC_ABORT;
    }
    connection.m_TrustedHost = current.host;
    return CURL_PREREQFUNC_OK;
}

// Sends the request and repeats it for every redirect or answered challenge. Each pass sets the
// options anew, runs one transfer and examines the outcome in a fixed order: cancelled or stopped,
// challenge cancelled, curl error, retry, delivered, and last redirect.
void WWWConnection::RunHttp()
{
    CURL* const easy = curl_easy_init();
    if (easy == nullptr)
    {
        ReportFailure(kWWWErrorUnknown, "The transfer could not be set up.");
        ReportFinished();
        return;
    }
    m_Easy = easy;
    EngineString url = m_URL.clean;
    EngineString method = m_Method;
    bool sendBody = m_HasBody;
    m_SendCredentials = true;
    char errorText[CURL_ERROR_SIZE];
    for (int hop = 0;; ++hop)
    {
        // Drops the options of the previous pass, including any credentials and body, while the
        // handle keeps its open connections for reuse.
        curl_easy_reset(easy);
        m_CurrentURL = url;
        errorText[0] = '\0';
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects have to come back to this loop; if curl followed them itself, the checks on
        // the target below would not be applied.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Needed because transfers run on several threads: it keeps curl from using signals, which
        // affect the whole process.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_Headers);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WWWConnection::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WWWConnection::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WWWConnection::OnProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
        // HEAD needs NOBODY, or curl would wait for a body that does not come. A GET with a body
        // has to name its method, because setting POSTFIELDS alone would turn it into a POST.
        if (method == "HEAD")
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        else if (method != "GET" || sendBody)
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (sendBody)
        {
            // curl keeps the pointer and does not copy the data, so m_Body must stay unchanged
            // until the transfer is over.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_Body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_Body.size()));
        }
        // Looks at the action of the previous pass, so it has to stand before the change to
        // Deliver below. A redirect that follows a retry goes out without credentials, because the
        // action is then Follow.
        if (m_Action == HopAction::Retry)
        {
            curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
            curl_easy_setopt(easy, CURLOPT_USERNAME, m_AnswerUser.c_str());
            curl_easy_setopt(easy, CURLOPT_PASSWORD, m_AnswerPassword.c_str());
        }
        // Certificates are always verified (peer and host name); the
        // delegate is asked about a verified server before the request.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &WWWConnection::OnPrerequest);
        curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
        m_Action = HopAction::Deliver;
        m_ResponseHeaderLines.clear();
        m_Location.clear();
        m_HasChallenge = false;
        m_LastUploaded = -1;

        const CURLcode result = curl_easy_perform(easy);
        // Tested before the curl result, because a callback that stops the transfer makes curl
        // return an error as well. Neither case gets a further report.
        if (m_ShouldAbort.load(std::memory_order_acquire) || m_Action == HopAction::Stopped)
            break;
        if (m_Action == HopAction::ChallengeCancelled)
        {
            ReportFailure(kWWWErrorUserCancelledAuthentication, "The authentication challenge was cancelled.");
            ReportFinished();
            break;
        }
        // Translates curl's result into the engine's codes; a result not listed stays unknown. The
        // message is the detailed text curl wrote for this transfer, or its general text for the
        // code when there is none.
        if (result != CURLE_OK)
        {
            int64_t code = kWWWErrorUnknown;
            switch (result)
            {
            case CURLE_OPERATION_TIMEDOUT:
                code = kWWWErrorTimedOut;
                break;
            case CURLE_UNSUPPORTED_PROTOCOL:
            case CURLE_URL_MALFORMAT:
                code = kWWWErrorUnsupportedURL;
                break;
            case CURLE_COULDNT_RESOLVE_HOST:
                code = kWWWErrorCannotFindHost;
                break;
            case CURLE_COULDNT_CONNECT:
                code = kWWWErrorCannotConnectToHost;
                break;
            case CURLE_PARTIAL_FILE:
            case CURLE_RECV_ERROR:
            case CURLE_SEND_ERROR:
                code = kWWWErrorNetworkConnectionLost;
                break;
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_PEER_FAILED_VERIFICATION:
                code = kWWWErrorSecureConnectionFailed;
                break;
            case CURLE_WEIRD_SERVER_REPLY:
                code = kWWWErrorBadServerResponse;
                break;
            default:
                break;
            }
            ReportFailure(code, errorText[0] != '\0' ? errorText : curl_easy_strerror(result));
            ReportFinished();
            break;
        }
        if (m_Action == HopAction::Retry)
            continue;
        if (m_Action != HopAction::Follow)
        {
            ReportFinished();
            break;
        }

        // A Location that cannot be resolved gives an empty target, which does not parse and is
        // refused below.
        const EngineString resolved = ResolveURL(url.c_str(), m_Location.c_str());
        const char* const target = resolved.c_str();
        const ParsedURL next = ParseURL(target);
        const ParsedURL current = ParseURL(url.c_str());
        const bool httpTarget =
            EqualsIgnoringCase(next.scheme.c_str(), "http") || EqualsIgnoringCase(next.scheme.c_str(), "https");
        const bool downgrade =
            EqualsIgnoringCase(current.scheme.c_str(), "https") && EqualsIgnoringCase(next.scheme.c_str(), "http");
        // Only http and https are followed, so a redirect cannot lead to a local file. A step from
        // https back to http is refused, as the request would then travel unencrypted.
        if (!next.valid || !httpTarget || downgrade)
        {
            ReportFailure(kWWWErrorRedirectRefused,
                          FormatString("The redirect to '%s' was refused.", target != nullptr ? target : "").c_str());
            ReportFinished();
            break;
        }
        // The counter starts at 0, so without retries the redirects at passes 0 to 19 are followed
        // and the one at pass 20 fails.
        if (hop >= kMaxRedirects)
        {
            ReportFailure(kWWWErrorTooManyRedirects, "Too many redirects.");
            ReportFinished();
            break;
        }
        // Credentials stay with the URL's own origin.
        if (!SameOrigin(next, m_URL))
            m_SendCredentials = false;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // These cases go on as a GET without a body. A 307 or 308 keeps method and body, and so
        // does a 301 or 302 that answers a PUT.
        if (status == 303 || ((status == 301 || status == 302) && method == "POST"))
        {
            method = "GET";
            sendBody = false;
        }
        // The clean form is used, so a user and password written into a Location are not sent.
        url = next.clean;
    }
    m_Easy = nullptr;
    curl_easy_cleanup(easy);
}

void SetWWWConnectionCallbacks(const WWWConnectionCallbacks& callbacks)
{
    gReceivedResponse.store(callbacks.receivedResponse);
    gReceivedData.store(callbacks.receivedData);
    gFailed.store(callbacks.failed);
    gFinished.store(callbacks.finished);
    gSentBodyData.store(callbacks.sentBodyData);
}

WWWConnection* WWWConnectionCreate(void* const udata, const char* const method,
                                   const WWWConnectionHeader* const headers, const size_t headerCount,
                                   const char* const url)
{
    // curl's global setup has to be done before the first use of the library, which is the URL
    // parsing below. call_once makes parallel first calls wait until it is complete.
    std::call_once(gCurlInitialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    RegisteredConnectionClass delegateClass;
    RegisteredConnectionClass providerClass;
    LookUpConnectionClasses(delegateClass, providerClass);
    // A name that is not registered arrives here as an empty entry, so it fails in the same way as
    // a class that has no newDelegate.
    if (delegateClass.newDelegate == nullptr)
    {
        HandleAssertionFailure("+[DerozWWWConnectionDelegate newDelegateWithURL:udata:]", kConnectionClassFile,
                               kDelegateClassAssertionLine, "You MUST subclass DerozWWWConnectionDelegate");
        return nullptr;
    }
    const ParsedURL parsed = ParseURL(url);
    if (!parsed.valid)
        return nullptr;
    WWWConnection* const connection = NewWithLabel<WWWConnection>(MemoryLabel::Network);
    connection->m_Udata = udata;
    connection->m_Delegate = delegateClass.newDelegate();
    if (EqualsIgnoringCase(parsed.scheme.c_str(), "http"))
        ConsolePrintf("You are using download over http. Currently deroz adds NSAllowsArbitraryLoads to Info.plist "
                      "to simplify transition, but it will be removed soon. Please consider updating to https.\n");

    if (providerClass.allocRequest == nullptr)
    {
        HandleAssertionFailure("+[DerozWWWConnectionDelegate newRequestForHTTPMethod:url:headers:]",
                               kConnectionClassFile, kProviderClassAssertionLine,
                               "You MUST implement DerozWWWRequestProvider protocol");
        // The reference from creation is the only one at this point, so releasing it deletes the
        // connection together with its delegate.
        connection->Release();
        return nullptr;
    }
    ProvidedRequest request;
    // The provider is offered the URL without user and password, and GET when no method was given.
    // What it writes into request is what gets sent, so a header it does not pass on is lost.
    providerClass.allocRequest(request, method != nullptr && method[0] != '\0' ? method : "GET", parsed.clean.c_str(),
                               headers, headers != nullptr ? headerCount : 0);
    // The provider may have changed the URL; the credentials stay the
    // original URL's.
    ParsedURL requested = request.m_URL == parsed.clean ? parsed : ParseURL(request.m_URL.c_str());
    if (!requested.valid)
    {
        connection->Release();
        return nullptr;
    }
    requested.user = parsed.user;
    requested.password = parsed.password;
    connection->m_URL = requested;
    connection->m_Method = !request.m_Method.empty() ? request.m_Method.c_str() : "GET";
    connection->m_IsFile = EqualsIgnoringCase(requested.scheme.c_str(), "file");
    // curl adds "Expect: 100-continue" to large bodies unless told otherwise.
    connection->m_Headers = curl_slist_append(connection->m_Headers, "Expect:");
    for (const ProvidedRequest::Field& field : request.m_Fields)
    {
        // Header names and values never carry line breaks into the request.
        const EngineString line = FormatString("%s: %s", field.name.c_str(), field.value.c_str());
        if (line.find('\r') != EngineString::npos || line.find('\n') != EngineString::npos)
            continue;
        connection->m_Headers = curl_slist_append(connection->m_Headers, line.c_str());
    }
    // The caller receives the one reference and gives it back through WWWConnectionDestroy.
    return connection;
}

// Queues the connection and, when blocking, waits for its end. Start a connection only once: a
// second run would work on the same transfer state from another thread.
void WWWConnectionStart(WWWConnection* const connection, const void* const body, const uint32_t length,
                        const bool blocking)
{
    if (connection == nullptr)
        return;
    if (body != nullptr && length != 0)
    {
        // The body is copied, so the caller's buffer may go as soon as this returns, even when the
        // transfer has not begun.
        connection->m_Body.assign(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + length);
        connection->m_HasBody = true;
        connection->m_Headers =
            curl_slist_append(connection->m_Headers, FormatString("Content-Length: %u", length).c_str());
    }
    // A blocking start does not follow redirects: the 3xx response is reported with its absolute
    // target and the run ends there.
    if (blocking)
        connection->m_ManuallyHandleRedirect = true;
    // The running operation holds its own reference.
    connection->Retain();
    QueueFor(connection->m_IsFile)
        .Add(QueuedOperation{&RunQueuedConnection, connection},
             connection->m_IsFile ? GetWWWConnectionFileThreadLimit() : GetWWWConnectionWebThreadLimit());
    if (blocking)
        connection->Wait();
}

bool WWWConnectionIsRequestDone(WWWConnection* const connection)
{
    return connection == nullptr || connection->IsDone();
}

void WWWConnectionWait(WWWConnection* const connection)
{
    if (connection != nullptr)
        connection->Wait();
}

void WWWConnectionCancel(WWWConnection* const connection)
{
    if (connection != nullptr)
        connection->Cancel();
}

// Once this returns, no callback will begin, so the caller may free what udata points to, unless
// it is itself inside one of this connection's callbacks. The object can outlive the call until
// its worker gives up the second reference.
void WWWConnectionDestroy(WWWConnection* const connection)
{
    if (connection == nullptr)
        return;
    connection->Cancel();
    connection->Release();
}

// The text belongs to the connection and is valid only while the caller holds it. Unlike the calls
// above, the three getters need a connection that is not null.
const char* WWWConnectionGetURL(WWWConnection* const connection)
{
    return connection->m_URL.clean.c_str();
}

const char* WWWConnectionGetUser(WWWConnection* const connection)
{
    return connection->m_URL.user.c_str();
}

const char* WWWConnectionGetPassword(WWWConnection* const connection)
{
    return connection->m_URL.password.c_str();
}

namespace
{
// One asynchronous send: its connection reports here, on the queue's thread.
struct AsynchronousSend
{
    WWWConnection* connection = nullptr;
    WWWSendCompletionHandler handler = nullptr;
    void* context = nullptr;
    int64_t status = 0;
    bool hasHeader = false;
    EngineString header;
    dynamic_array<uint8_t> data{MemoryLabel::Network};
    // 0 means no failure. An HTTP status of 400 or more is stored here as well, beside status,
    // because HandleResponse reports it as a failure too.
    int64_t errorCode = 0;
    EngineString errorMessage;
};

// The udata of such a connection is its AsynchronousSend. The two null entries leave out the
// finished and upload reports, since RunAsynchronousSend knows the end from Run returning.
const WWWConnectionCallbacks kAsynchronousSendCallbacks = {
    [](void* udata, const int64_t status, uint64_t, const char* header)
    {
        AsynchronousSend& send = *static_cast<AsynchronousSend*>(udata);
        send.status = status;
        send.hasHeader = header != nullptr;
        send.header = header != nullptr ? header : "";
    },
    [](void* udata, const uint8_t* bytes, const size_t length, uint32_t)
    {
        AsynchronousSend& send = *static_cast<AsynchronousSend*>(udata);
        // Data arrives in pieces of varying size and is joined here, so the whole body stays in
        // memory until the handler has run.
        send.data.insert(send.data.end(), bytes, bytes + length);
    },
    [](void* udata, const int64_t code, const char* message)
    {
        AsynchronousSend& send = *static_cast<AsynchronousSend*>(udata);
        send.errorCode = code;
        send.errorMessage = message != nullptr ? message : "";
    },
    nullptr,
    nullptr,
};

// Runs the transfer and then the handler on the same queue thread. The result points into send,
// which is deleted right after, so a handler has to copy what it wants to keep.
void RunAsynchronousSend(void* const context)
{
    AsynchronousSend* const send = static_cast<AsynchronousSend*>(context);
    send->connection->Run();
    const WWWSendResult result{send->status,      send->hasHeader ? send->header.c_str() : nullptr,
                               send->data.data(), send->data.size(),
                               send->errorCode,   send->errorCode != 0 ? send->errorMessage.c_str() : nullptr};
    send->handler(send->context, result);
    send->connection->Release();
    DeleteWithLabel(send, MemoryLabel::Network);
}
} // namespace

// True means the send was queued. False means the handler will not be called and the context stays
// the caller's to free. The connection is not handed out, so the caller has no means to cancel it,
// and redirects are followed because manual handling stays off.
bool WWWConnectionCustomSendAsynchronousRequest(const char* const method, const WWWConnectionHeader* const headers,
                                                const size_t headerCount, const char* const url, const void* const body,
                                                const uint32_t length, const bool fileQueue,
                                                const WWWSendCompletionHandler handler, void* const context)
{
    if (handler == nullptr)
        return false;
    AsynchronousSend* const send = NewWithLabel<AsynchronousSend>(MemoryLabel::Network);
    send->connection = WWWConnectionCreate(send, method, headers, headerCount, url);
    if (send->connection == nullptr)
    {
        DeleteWithLabel(send, MemoryLabel::Network);
        return false;
    }
    // Set after creation but before Add, so that no worker can see the connection while it would
    // still report to the engine's callbacks.
    send->connection->m_OwnCallbacks = &kAsynchronousSendCallbacks;
    send->handler = handler;
    send->context = context;
    if (body != nullptr && length != 0)
    {
        send->connection->m_Body.assign(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + length);
        send->connection->m_HasBody = true;
        send->connection->m_Headers =
            curl_slist_append(send->connection->m_Headers, FormatString("Content-Length: %u", length).c_str());
    }
    // The pool is the caller's choice here, whereas WWWConnectionStart derives it from the URL's
    // scheme.
    QueueFor(fileQueue).Add(QueuedOperation{&RunAsynchronousSend, send},
                            fileQueue ? GetWWWConnectionFileThreadLimit() : GetWWWConnectionWebThreadLimit());
    return true;
}

// A core count of 0 means unknown and is taken as one: 6 cores allow 30 threads, an unknown number
// allows 5. Web transfers mostly wait for the network, so there can be more of them than cores.
int GetWWWConnectionWebThreadLimit()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return 5 * static_cast<int>(cores > 0 ? cores : 1);
}

int GetWWWConnectionFileThreadLimit()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(cores > 0 ? cores : 1);
}

// Blocks until each queue has run its remaining operations; those of cancelled connections end at
// once in Run. The pointers go back to null, so a later start builds new queues.
void ShutdownWWWConnectionQueues()
{
    const std::lock_guard<std::mutex> lock(gQueuesMutex);
    for (ConnectionQueue** queue : {&gWebQueue, &gFileQueue})
    {
        if (*queue == nullptr)
            continue;
        (*queue)->Shutdown();
        DeleteWithLabel(*queue, MemoryLabel::Network);
        *queue = nullptr;
    }
}
