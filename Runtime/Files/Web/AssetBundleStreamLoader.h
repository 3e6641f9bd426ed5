#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Threads/Mutex.h"

class AssetBundleLoadFromStreamAsyncOperation;

// Feeds a bundle download into a stream load operation as it arrives. The
// download's thread feeds; when the stream has ended, the next main-thread
// update (UpdateAssetBundleStreamLoaders) queues the operation for
// integration. Reference counted under a process-wide lock; the last release
// unlinks and destroys it.
class AssetBundleStreamLoader
{
public:
    // cached: the bundle goes into the download cache under the name the
    // caching manager derives from the URL and the hash.
    static AssetBundleStreamLoader* Create(const char* url, uint64_t hashFirst, uint64_t hashSecond, uint32_t crc,
                                           bool cached);

    void Retain();
    void Release();

    // Passes the bytes on; finished ends the stream. Once failed, nothing more
    // is done.
    void Feed(const void* bytes, uint64_t length, bool finished);
    // Failed, or finished and the operation completed.
    bool IsDone() const;
    bool HasFailed() const { return m_Failed.load(std::memory_order_acquire); }
    EngineString GetError();
    // The archive's total size from its header; 0 before.
    uint64_t GetExpectedSize() const;
    void SetThreadPriority(int32_t priority);
    // The operation wrote the bundle into the cache and completed.
    bool IsCached() const;
    AssetBundleLoadFromStreamAsyncOperation* GetOperation() const { return m_Operation; }

    // Main thread: queues the operations of finished streams (the player loop's
    // stream-loader stage).
    static void UpdateAll();

    // Through Create and Release only.
    AssetBundleStreamLoader(const char* url, uint64_t hashFirst, uint64_t hashSecond, uint32_t crc, bool cached);
    ~AssetBundleStreamLoader();

private:
    void Update();

    AssetBundleLoadFromStreamAsyncOperation* m_Operation;
    EngineString m_Error;
    Mutex m_ErrorMutex;
    std::atomic<bool> m_Failed;
    std::atomic<bool> m_Finished;
    bool m_Queued;      // main thread
    int32_t m_RefCount; // under the list lock
    AssetBundleStreamLoader* m_Next;
    AssetBundleStreamLoader* m_Previous;
};

// Installs UpdateAll in the player loop's stream-loader stage.
void InstallAssetBundleStreamLoaderHook();
