#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Threads/Mutex.h"

class AssetBundleLoadFromStreamAsyncOperation;

// Feeds a bundle download into a stream load operation as it arrives. The
// download's thread feeds; once all data was fed without error, the main
// thread marks the loader complete: the next per-frame update (UpdateStreamLoaders,
// which also queues the operation for integration) or a blocking wait. A
// download with a loader is done only then. Reference counted under a
// process-wide lock; the last release unlinks and destroys it.
class AssetBundleStreamLoader
{
public:
    // cached: the bundle goes into the download cache under the name the
    // caching manager derives from the URL and the hash.
    static AssetBundleStreamLoader* Create(const char* url, uint64_t hashFirst, uint64_t hashSecond, uint32_t crc,
                                           bool cached);

    void Retain();
    void Release();

    // Passes the bytes on; finished ends the stream and marks all data fed
    // (after an error too). Once failed or fully fed, nothing more is done.
    void Feed(const void* bytes, uint64_t length, bool finished);
    // Failed, or fully fed and marked complete on the main thread.
    bool IsDone() const;
    bool IsAllDataFed() const { return m_AllDataFed.load(std::memory_order_acquire); }
    bool IsComplete() const { return m_Complete.load(std::memory_order_acquire); }
    uint64_t GetTotalFed() const { return m_TotalFed.load(std::memory_order_relaxed); }
    // Linked in the list the per-frame update visits.
    bool IsListed() const;
    bool HasFailed() const { return m_Failed.load(std::memory_order_acquire); }
    EngineString GetError();
    // The archive's total size from its header; 0 before.
    uint64_t GetExpectedSize() const;
    void SetThreadPriority(int32_t priority);
    // The stream finished into the cache.
    bool IsCached() const { return m_Cached.load(std::memory_order_acquire); }
    AssetBundleLoadFromStreamAsyncOperation* GetOperation() const { return m_Operation; }

    // Engine cleanup: unlinks every listed loader (their holders release them).
    static void CleanupAll();

    // Through Create and Release only.
    AssetBundleStreamLoader(const char* url, uint64_t hashFirst, uint64_t hashSecond, uint32_t crc, bool cached);
    ~AssetBundleStreamLoader();

private:
    friend void MarkComplete(AssetBundleStreamLoader* loader);
    friend void UpdateStreamLoaders();
    // Under the list lock: true when this call marked the loader complete.
    bool MarkCompleteLocked();
    void UnlinkLocked();
    void SetFailed();

    AssetBundleLoadFromStreamAsyncOperation* m_Operation;
    EngineString m_Error;
    Mutex m_ErrorMutex;
    std::atomic<uint64_t> m_TotalFed;
    std::atomic<bool> m_Failed;
    std::atomic<bool> m_AllDataFed;
    // Written on the main thread only.
    std::atomic<bool> m_Complete;
    std::atomic<bool> m_Cached;
    bool m_Listed;      // under the list lock
    int32_t m_RefCount; // under the list lock
    AssetBundleStreamLoader* m_Next;
    AssetBundleStreamLoader* m_Previous;
};

// Main thread: marks every fully fed listed loader complete and queues its
// operation for integration (the player loop's stream-loader stage).
void UpdateStreamLoaders();
// Main thread: marks a fully fed loader without error complete and takes it
// off the list; nothing otherwise.
void MarkComplete(AssetBundleStreamLoader* loader);
// Main thread: waits (1 ms steps) until the loader has all its data or has
// failed, then marks it.
void WaitForStreamLoader(AssetBundleStreamLoader* loader);

// Installs UpdateStreamLoaders in the player loop's stream-loader stage.
void InstallAssetBundleStreamLoaderHook();
// Registers CleanupAll with the engine's cleanup pass.
void RegisterAssetBundleStreamLoaderInitCleanup();
