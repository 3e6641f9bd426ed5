#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

namespace DerozEngine::CloudWebService
{
class RestDownloader;

// One HTTP request at a time, whose outcome goes to its downloader. Polled
// on the main thread when RequiresUpdate.
class IRestClient
{
public:
    virtual void SetUrl(const char* url) = 0;
    // Borrowed: the bytes stay alive until the request has started.
    virtual void SetBody(const void* bytes, size_t size) = 0;
    virtual void Reset() = 0;
    // True when a request was started.
    virtual bool Get() = 0;
    // A POST with a body, a GET without one.
    virtual bool Post() = 0;
    virtual bool IsDone() = 0;
    virtual bool RequiresUpdate() const { return false; }
    virtual void Update() {}
    virtual uint32_t GetStatusCode() = 0;
    virtual void SetDownloader(RestDownloader* downloader) = 0;
    virtual void SetRequestHeader(const char* name, const char* value) = 0;
    // Null when the header is not set.
    virtual const EngineString* GetRequestHeader(const char* name) const = 0;
    virtual const EngineString* GetResponseHeader(const char* name) = 0;
    virtual ~IRestClient() = default;
};

// The client over a header map type.
template <typename HeaderMap>
class RestClient : public IRestClient
{
public:
    void SetUrl(const char* url) override { m_Url = url != nullptr ? url : ""; }
    void SetBody(const void* bytes, const size_t size) override
    {
        m_Body = bytes;
        m_BodySize = size;
    }
    void SetDownloader(RestDownloader* downloader) override { m_Downloader = downloader; }

    virtual HeaderMap& RequestHeaders() = 0;
    virtual HeaderMap& ResponseHeaders() = 0;

protected:
    EngineString m_Url;
    const void* m_Body = nullptr;
    size_t m_BodySize = 0;
    RestDownloader* m_Downloader = nullptr;
};
} // namespace DerozEngine::CloudWebService
