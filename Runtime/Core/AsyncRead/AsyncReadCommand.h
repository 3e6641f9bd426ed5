#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include <atomic>
#include <cstdint>

enum AsyncReadStatus : int32_t
{
    kAsyncReadDone = 0,
    kAsyncReadInProgress = 1, // queued or being read
    kAsyncReadFailed = 2,
    kAsyncReadNotSubmitted = 3,
};

enum AsyncReadKind : int32_t
{
    kAsyncReadKindRead = 0,
    kAsyncReadKindCloseCachedFile = 1,
    kAsyncReadKindCloseAllCachedFiles = 2,
};

// A request to the asynchronous read thread. Owned by the caller; it must stay
// alive until it is complete. It may be requested again after completion.
struct AsyncReadCommand
{
    EngineString path;
    uint64_t offset = 0;
    uint64_t size = 0;
    void* buffer = nullptr; // at least size bytes
    std::atomic<int32_t> status{kAsyncReadNotSubmitted};
    int32_t kind = kAsyncReadKindRead;
    uint64_t userValue = 0;
    bool waiting = false; // guarded by the manager's mutex
    Semaphore semaphore;
};
