#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

class AssetBundleStreamLoader;
class Object;

using WWWHeaderMap = std::map<EngineString, EngineString, std::less<>,
                              STLLabelAllocator<std::pair<const EngineString, EngineString>, MemoryLabel::File>>;

// One web download: what every platform's download shares. The platform
// class talks to the network and calls FeedAssetBundleStream as bytes arrive;
// a download whose first bytes are an archive gets a stream loader, so that a
// bundle is decoded while it downloads. Reference counted (1 at creation);
// the last release destroys it on whatever thread releases last.
//
// Threads: the platform delivers data (and feeds the stream) on its own
// thread while scripts query from the main thread. The error text is set and
// composed under errorLock.
class WWW
{
public:
    static constexpr const char* kVersionHeader = "X-Deroz-Version";
    static constexpr const char* kVersionValue = "5.3.5p7";

    // Creates the platform download; HTTP(S) requests carry the engine
    // version header, replacing a value the caller gave.
    static WWW* Create(const char* url, const void* body, size_t bodyLength, const WWWHeaderMap& headers, bool cached,
                       uint64_t hashFirst, uint64_t hashSecond, uint32_t crc);
    // The platform's constructor of downloads, installed at start-up.
    using PlatformFactory = WWW* (*)(const char* url, const void* body, size_t bodyLength, const WWWHeaderMap& headers,
                                     bool cached, uint64_t hashFirst, uint64_t hashSecond, uint32_t crc);
    static void SetPlatformFactory(PlatformFactory factory);

    WWW(bool cached, uint64_t hashFirst, uint64_t hashSecond, uint32_t crc);
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    virtual double GetETA() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual bool IsDone();
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    virtual const char* GetError();
    // Replaces the error text; under errorLock.
    virtual void SetError(const char* text);
    virtual const char* GetUrl() = 0;
    virtual EngineString GetResponseHeaders();
    virtual bool IsDataComplete() = 0;
    virtual void BlockUntilDone() = 0;
    virtual bool ExtraQuery() { return true; }
    virtual bool PlatformQuery() = 0;
    virtual AssetBundleStreamLoader* GetStreamLoader() { return m_StreamLoader.load(); }
    virtual bool IsCached();
    virtual int32_t GetThreadPriority() { return m_ThreadPriority.load(); }
    virtual void SetThreadPriority(int32_t priority);
    virtual void* GetOwnerData() { return m_OwnerData; }
    virtual void SetOwnerData(void* data) { m_OwnerData = data; }
    virtual bool IsDownloadFinished() = 0;
    virtual ~WWW();
    virtual void UpdateStream(bool finished) = 0;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    // The error text, or the failed stream loader's error with " URL: " and
    // the URL; null without an error. The text stays valid until the next
    // SetError.
    const char* GetErrorWithURL();
    void FeedAssetBundleStream(bool finished);
    uint32_t GetStreamExpectedSize();

protected:
    EngineString m_ResponseHeaders;

private:
    // Both are set on the feeding thread and read on the main thread (and the
    // other way round): atomics, so a priority set while the loader appears
    // always reaches it.
    std::atomic<AssetBundleStreamLoader*> m_StreamLoader;
    bool m_StreamChecked;
    uint64_t m_BytesFed; // 64-bit: downloads may pass 2 GiB
    void* m_OwnerData;
    EngineString m_Error;
    Mutex m_ErrorLock;
    bool m_Cached;
    uint64_t m_Hash[2];
    uint32_t m_Crc;
    std::atomic<int32_t> m_ThreadPriority;
    std::atomic<int32_t> m_RefCount;
};

// Keeps a coroutine waiting until the download is done: polls every frame
// through a delayed call on the object, then calls back once and cleans up.
using WWWWaitCallback = void (*)(Object* object, void* userData);
using WWWWaitCleanup = void (*)(void* userData);
void WaitForWWW(WWW* download, Object* object, WWWWaitCallback callback, void* userData, WWWWaitCleanup cleanup);
