#pragma once

#include <cstdint>

#include "Runtime/Core/AsyncRead/AsyncReadCommand.h"
#include "Runtime/Core/AsyncRead/AsyncReadFile.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

// Reads byte ranges of files on its own thread ("AsyncReadManager"). Keeps up
// to five files open between requests and closes the least recently used one
// when it needs another. Any thread may request and wait.
class AsyncReadManager
{
public:
    static constexpr int kCachedFileCount = 5;
    // The file type of the cache; the file-system layer's File takes its place.
    using CachedFile = AsyncReadFile;

    AsyncReadManager();
    ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    void Request(AsyncReadCommand& command);
    // Returns at once unless the command is queued or being read.
    void WaitForCompletion(AsyncReadCommand& command);
    void CloseCachedFile(const char* path);

private:
    static void* ThreadEntry(void* manager);
    void ThreadLoop();
    void Handle(AsyncReadCommand& command);
    void Complete(AsyncReadCommand& command, int32_t status);
    CachedFile* GetCachedFile(const EngineString& path);
    void CloseCachedFileSlot(int slot);

    // Lock order: only this mutex; it guards m_Requests and every command's
    // status and waiting fields.
    Mutex m_Mutex;
    dynamic_array<AsyncReadCommand*> m_Requests;
    Semaphore m_Semaphore; // counts submitted batches
    Thread m_Thread;

    // Used by the read thread only.
    dynamic_array<AsyncReadCommand*> m_Working;
    CachedFile m_Files[kCachedFileCount];
    EngineString m_Paths[kCachedFileCount];
    uint32_t m_Stamps[kCachedFileCount];
    uint32_t m_UseCounter;
};

void CreateAsyncReadManager();
void DestroyAsyncReadManager();
AsyncReadManager* GetAsyncReadManagerPtr();

void AsyncReadRequest(AsyncReadCommand& command);
void AsyncReadWaitForCompletion(AsyncReadCommand& command);
void AsyncReadCloseCachedFile(const char* path);
