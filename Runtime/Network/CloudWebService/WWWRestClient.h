#pragma once

#include <atomic>
#include <map>

#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Network/CloudWebService/IRestClient.h"

class WWW;

namespace DerozEngine::CloudWebService
{
// Header names compare byte for byte (case-sensitive).
using WWWRestHeaderMap =
    std::map<EngineString, EngineString, std::less<>,
             STLLabelAllocator<std::pair<const EngineString, EngineString>, MemoryLabel::CloudService>>;

// The response state of a request.
enum RestResponseState : uint32_t
{
    kRestResponseNotParsed = 0,
    kRestResponseSuccess = 1,
    kRestResponseFailure = 2,
};

// Reads the status and the headers out of a download's header text: a line
// beginning "HTTP" before any header is the status line; a header line's
// name (before the first ": ") in upper case is the key and the rest of the
// line the value (a CR stays in it). The platform download states its status
// as a "Status" header, read likewise. With an error text the status is the
// number the text begins with (0 without one); otherwise no status means 200.
uint32_t ParseStatusAndHeaders(const char* text, WWWRestHeaderMap& headers, const char* errorText);

// Runs each request as an engine web download (WWW::Create) and polls it on
// the main thread every frame. A request may be started on another thread
// (the cloud services' job thread) while none runs: the started download is
// published to the polling thread with release and acquire.
class WWWRestClient : public RestClient<WWWRestHeaderMap>
{
public:
    WWWRestClient() = default;
    ~WWWRestClient() override;
    WWWRestClient(const WWWRestClient&) = delete;
    WWWRestClient& operator=(const WWWRestClient&) = delete;

    void Reset() override;
    bool Get() override;
    bool Post() override { return Get(); }
    bool IsDone() override;
    bool RequiresUpdate() const override { return true; }
    void Update() override;
    uint32_t GetStatusCode() override;
    void SetRequestHeader(const char* name, const char* value) override;
    const EngineString* GetRequestHeader(const char* name) const override;
    // Looked up as given, then in upper case.
    const EngineString* GetResponseHeader(const char* name) override;

    WWWRestHeaderMap& RequestHeaders() override { return m_RequestHeaders; }
    WWWRestHeaderMap& ResponseHeaders() override;

    uint32_t GetResponseState() const { return m_ResponseState; }

private:
    void ParseResponse();
    void ReleaseDownload();

    std::atomic<WWW*> m_Download{nullptr};
    uint32_t m_StatusCode = 0;
    uint32_t m_ResponseState = kRestResponseNotParsed;
    WWWRestHeaderMap m_RequestHeaders;
    WWWRestHeaderMap m_ResponseHeaders;
};
} // namespace DerozEngine::CloudWebService
