#pragma once

#include <cstdint>

namespace DerozEngine::CloudWebService
{
class RestDownloader;

// Told when a request of its downloader ended, on the main thread.
class IRestDownloaderListener
{
public:
    virtual ~IRestDownloaderListener() = default;
    virtual void OnRequestCompleted(RestDownloader* downloader) = 0;
};

// Where a REST request's outcome goes: this one records success or failure
// and tells its listener; the body is dropped.
class RestDownloader
{
public:
    explicit RestDownloader(IRestDownloaderListener* listener = nullptr) : m_Listener(listener) {}
    RestDownloader(const RestDownloader&) = delete;
    RestDownloader& operator=(const RestDownloader&) = delete;
    virtual ~RestDownloader() = default;

    // The count of bytes taken.
    virtual uint64_t OnData(const void* bytes, uint64_t size);
    virtual void SetContext(void*) {}
    virtual void OnSuccess();
    virtual void OnError();
    virtual bool IsComplete() const { return m_Completed; }
    virtual bool HasError() const { return m_Error; }
    virtual void Reset() { m_Completed = false; }
    // Where the body is written; only file downloaders have one.
    virtual bool SetPath(const char*) { return false; }

    void SetListener(IRestDownloaderListener* listener) { m_Listener = listener; }

private:
    void Complete(bool error);

    bool m_Completed = false;
    bool m_Error = false;
    IRestDownloaderListener* m_Listener;
};
} // namespace DerozEngine::CloudWebService
