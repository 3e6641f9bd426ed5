/*
 * Provides an in-memory download and the factory that makes it, so tests can run the WWW code
 * without a network. Receive plays the network side: it stores bytes, sets the finished flag and
 * passes control to the base class, which feeds the bundle stream. The query methods answer from
 * the same buffer and flag, so they may be called from another thread.
 */
#pragma once

#include <atomic>
#include <string>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Web/WWW.h"

// A download fed from memory by the test, on whatever thread it likes.
class MemoryWWW : public WWW
{
public:
    MemoryWWW(const char* url, const WWWHeaderMap& headers)
        : WWW(false, 0, 0, 0), m_Url(url), m_Headers(headers), m_Data(MemoryLabel::File)
    {
        ++s_Live;
    }
    ~MemoryWWW() override { --s_Live; }

    // Appends bytes as a network callback would, then feeds the stream.
    void Receive(const void* bytes, const size_t length, const bool finished)
    {
        {
            // Held only for the append and released before UpdateStream runs the base class code.
            AutoLock lock(m_DataMutex);
            m_Data.insert(m_Data.end(), static_cast<const uint8_t*>(bytes),
                          static_cast<const uint8_t*>(bytes) + length);
        }
        if (finished)
            m_Finished = true;
        UpdateStream(finished);
    }

    // Points into m_Data, which the next Receive may reallocate; with a feeding thread running,
    // use it only between LockPartialData and UnlockPartialData.
    const uint8_t* GetData() override { return m_Data.data(); }
    const uint8_t* GetPartialData() override { return m_Data.data(); }
    size_t GetSize() override { return GetPartialSize(); }
    size_t GetPartialSize() override
    {
        AutoLock lock(m_DataMutex);
        return m_Data.size();
    }
    double GetETA() override { return 0.0; }
    void LockPartialData() override { m_DataMutex.Lock(); }
    void UnlockPartialData() override { m_DataMutex.Unlock(); }
    void Cancel() override {}
    float GetProgress() override { return m_Finished ? 1.0f : 0.0f; }
    float GetUploadProgress() override { return 1.0f; }
    const char* GetUrl() override { return m_Url.c_str(); }
    bool IsDataComplete() override { return m_Finished; }
    void BlockUntilDone() override {}
    bool PlatformQuery() override { return true; }
    bool IsDownloadFinished() override { return m_Finished; }
    void UpdateStream(const bool finished) override { FeedAssetBundleStream(finished); }

    EngineString m_Url;
    WWWHeaderMap m_Headers;
    dynamic_array<uint8_t> m_Data;
    Mutex m_DataMutex;
    std::atomic<bool> m_Finished{false};
    // Counts living instances across all tests; back at zero, it shows that the last reference to
    // each download was released.
    static inline std::atomic<int> s_Live{0};
};

inline WWW* CreateMemoryWWW(const char* url, const void*, size_t, const WWWHeaderMap& headers, bool, uint64_t, uint64_t,
                            uint32_t)
{
    return NewWithLabel<MemoryWWW>(MemoryLabel::File, url, headers);
}
