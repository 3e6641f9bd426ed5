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

// The pool sizes: five threads per processor for the web, one per processor
// for files.
int GetWWWConnectionWebThreadLimit();
int GetWWWConnectionFileThreadLimit();
// Ends the pools' threads once their connections finished (process exit).
void ShutdownWWWConnectionQueues();
