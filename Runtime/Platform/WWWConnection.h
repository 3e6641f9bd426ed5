#pragma once

#include <cstddef>
#include <cstdint>

// The transport of the engine's web requests: one connection per request,
// run on a thread of one of two pools (web URLs: five per processor; file
// URLs: one per processor), reporting status, headers, data, upload progress,
// failures and completion to the engine's request record through the
// callbacks below, always with the record first.
//
// Rules of the transport: http, https and file URLs only; redirects are
// followed to http or https only and never from https to http; user and
// password of the URL are taken out of it and answer the first
// authentication challenge of the URL's own host only; file URLs are read
// only inside the bundle, documents and caches folders.
//
// The engine owns a connection from Create to Destroy. Cancel and Destroy
// may be called from any thread except a callback's; once either returns,
// no callback of that connection runs any more.
class WWWConnection;

struct WWWConnectionCallbacks
{
    // Status, expected body length (0 unknown) and the header text
    // ("Status: HTTP/1.1 <code> <text>\n" and one "Name: value\n" per header;
    // null for a file URL).
    void (*receivedResponse)(void* udata, int64_t status, uint64_t expectedLength, const char* header);
    void (*receivedData)(void* udata, const uint8_t* bytes, size_t length, uint32_t expectedLength);
    void (*failed)(void* udata, int64_t code, const char* message);
    void (*finished)(void* udata);
    void (*sentBodyData)(void* udata, int64_t totalWritten, int64_t totalExpected);
};
// Installed by the engine's request side; null members are skipped.
void SetWWWConnectionCallbacks(const WWWConnectionCallbacks& callbacks);

// Error codes of failures that are not HTTP statuses.
enum WWWConnectionError : int64_t
{
    kWWWErrorCancelled = -999,
    kWWWErrorUnknown = -1,
    kWWWErrorTimedOut = -1001,
    kWWWErrorUnsupportedURL = -1002,
    kWWWErrorCannotFindHost = -1003,
    kWWWErrorCannotConnectToHost = -1004,
    kWWWErrorNetworkConnectionLost = -1005,
    kWWWErrorTooManyRedirects = -1007,
    kWWWErrorRedirectRefused = -1010,
    kWWWErrorBadServerResponse = -1011,
    kWWWErrorUserCancelledAuthentication = -1012,
    kWWWErrorFileDoesNotExist = -1100,
    kWWWErrorNoPermissionsToReadFile = -1102,
    kWWWErrorSecureConnectionFailed = -1200,
};

struct WWWConnectionHeader
{
    const char* name;
    const char* value;
};

// method "GET", "POST", "PUT", "HEAD" or another verb; the headers are
// copied. Null when the URL cannot be parsed.
WWWConnection* WWWConnectionCreate(void* udata, const char* method, const WWWConnectionHeader* headers,
                                   size_t headerCount, const char* url);
// A body (copied) with its "Content-Length". Blocking: reports a redirect as
// the response instead of following it, and returns when finished.
void WWWConnectionStart(WWWConnection* connection, const void* body, uint32_t length, bool blocking);
bool WWWConnectionIsRequestDone(WWWConnection* connection);
void WWWConnectionWait(WWWConnection* connection);
void WWWConnectionCancel(WWWConnection* connection);
void WWWConnectionDestroy(WWWConnection* connection);

// The URL a connection requests (without user and password) and the
// credentials taken from it.
const char* WWWConnectionGetURL(WWWConnection* connection);
const char* WWWConnectionGetUser(WWWConnection* connection);
const char* WWWConnectionGetPassword(WWWConnection* connection);

// Run-time classes. Two settings, read each time a connection is created,
// name the connection's delegate class (default "DerozWWWConnectionDelegate")
// and its request provider class (default "DerozWWWRequestDefaultProvider")
// in a registry of classes by name, so that an application can substitute its
// own. A name that names no delegate class (or no provider) is reported
// through the platform's assertion handler and no connection is made.

// An authentication challenge put to a connection's delegate.
struct WWWAuthenticationChallenge
{
    enum Kind : uint8_t
    {
        kServerTrust, // the server's certificate chain, before the request is sent
        kHTTP,        // a 401 answer carrying "WWW-Authenticate"
    };
    enum Answer : uint8_t
    {
        kAnswerNone,
        kAnswerCredential,
        kAnswerCancel,
    };
    Kind kind;
    const char* host;
    // Server trust: the chain passed the standard evaluation for the host.
    // Servers that fail it are never accepted: their transfer fails before
    // any delegate is asked.
    bool trustVerified;
    // Set by a delegate that answers. An HTTP credential names user and
    // password that stay valid while the connection lives.
    Answer answer;
    const char* user;
    const char* password;
};

// The delegate base class: one per connection, made by its class's factory
// and deleted (MemoryLabel::Network) with the connection.
class WWWConnectionDelegate
{
public:
    virtual ~WWWConnectionDelegate() = default;
    // The subclass hook: true when the delegate answered the challenge
    // itself (challenge.answer says how). The base answers nothing, so the
    // transport's own handling applies.
    virtual bool HandleAuthenticationChallenge(WWWAuthenticationChallenge& challenge);
};

// Answers server-trust challenges by the standard evaluation alone: a
// verified trust gets its credential, anything else is cancelled.
class WWWConnectionSelfSignedCertDelegate : public WWWConnectionDelegate
{
public:
    bool HandleAuthenticationChallenge(WWWAuthenticationChallenge& challenge) override;
};

// The request a provider fills; the connection sends what it holds.
class WWWRequest
{
public:
    virtual void SetHTTPMethod(const char* method) = 0;
    virtual void SetURL(const char* url) = 0;
    // Adds the field or replaces the value of one of the same name.
    virtual void SetHeaderField(const char* name, const char* value) = 0;

protected:
    ~WWWRequest() = default;
};

using WWWRequestProviderFunction = void (*)(WWWRequest& request, const char* method, const char* url,
                                            const WWWConnectionHeader* headers, size_t headerCount);

// A class of the registry: a delegate class has a factory, a provider class
// a request function (a class may be both, or neither).
struct WWWConnectionClass
{
    const char* name;
    WWWConnectionDelegate* (*newDelegate)();
    WWWRequestProviderFunction allocRequest;
};
// Adds the class, or replaces the one of the same name (the name is copied).
// The built-in classes "DerozWWWConnectionDelegate",
// "DerozWWWConnectionSelfSignedCertDelegate" and
// "DerozWWWRequestDefaultProvider" are registered on first use.
void RegisterWWWConnectionClass(const WWWConnectionClass& klass);
// The two settings; null restores the default.
void SetWWWConnectionDelegateClassName(const char* name);
void SetWWWRequestProviderClassName(const char* name);

// The platform's asynchronous send: adds one operation to the file queue (or
// the web queue) that performs the request synchronously, redirects
// followed, and then calls the handler on that queue's thread with what came
// back. False (the handler never called) when no connection can be made.
struct WWWSendResult
{
    int64_t status;     // 0 when no response came
    const char* header; // response header text, null without one
    const uint8_t* data;
    size_t length;
    int64_t errorCode; // 0 without an error
    const char* errorMessage;
};
using WWWSendCompletionHandler = void (*)(void* context, const WWWSendResult& result);
bool WWWConnectionCustomSendAsynchronousRequest(const char* method, const WWWConnectionHeader* headers,
                                                size_t headerCount, const char* url, const void* body, uint32_t length,
                                                bool fileQueue, WWWSendCompletionHandler handler, void* context);

// The pool sizes: five threads per processor for the web, one per processor
// for files.
int GetWWWConnectionWebThreadLimit();
int GetWWWConnectionFileThreadLimit();
// Ends the pools' threads once their connections finished (process exit).
void ShutdownWWWConnectionQueues();
