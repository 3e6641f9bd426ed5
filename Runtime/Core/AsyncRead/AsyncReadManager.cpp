/*
 * Serves file reads on one background thread. Request marks a command as in progress, queues its
 * pointer and signals the semaphore; the thread swaps the whole queue out under the mutex, handles
 * the commands in order and publishes each result through Complete. The cached files belong to the
 * read thread, so closing one is itself a queued command, and the destructor closes them only
 * after the thread has ended. The free functions at the end forward to one shared manager, which
 * CreateAsyncReadManager must have built first.
 */
#include "Runtime/Core/AsyncRead/AsyncReadManager.h"

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
AsyncReadManager* s_AsyncReadManager = nullptr;
constexpr size_t kInitialRequestCapacity = 16;
} // namespace

AsyncReadManager::AsyncReadManager() : m_Stamps(), m_UseCounter(0)
{
    m_Requests.reserve(kInitialRequestCapacity);
    m_Working.reserve(kInitialRequestCapacity);
    m_Thread.SetName("AsyncReadManager");
    m_Thread.Run(&AsyncReadManager::ThreadEntry, this, 0);
}

AsyncReadManager::~AsyncReadManager()
{
    // The quit flag goes up before the signal, because the thread tests it only between batches
    // and may be asleep on the semaphore.
    m_Thread.SignalQuit();
    m_Semaphore.Signal();
    m_Thread.WaitForExit(true);
    for (int slot = 0; slot < kCachedFileCount; ++slot)
        CloseCachedFileSlot(slot);
}

void AsyncReadManager::Request(AsyncReadCommand& command)
{
    {
        AutoLock lock(m_Mutex);
        // Set before the thread can take the command, or this store could overwrite a finished
        // status. The queue holds a bare pointer, so the command must stay alive until it
        // completes.
        command.status.store(kAsyncReadInProgress, std::memory_order_release);
        m_Requests.push_back(&command);
    }
    m_Semaphore.Signal();
}

void AsyncReadManager::WaitForCompletion(AsyncReadCommand& command)
{
    if (command.status.load(std::memory_order_acquire) != kAsyncReadInProgress)
        return;
    m_Mutex.Lock();
    // Checked again under the mutex: Complete reads waiting and stores the status under it, so
    // either the result is seen here or Complete sees waiting and signals.
    if (command.status.load(std::memory_order_acquire) != kAsyncReadInProgress)
    {
        m_Mutex.Unlock();
        return;
    }
    command.waiting = true;
    m_Mutex.Unlock();
    command.semaphore.WaitForSignal();
    // Complete signals while holding the mutex, so taking it here waits until Complete is done
    // with the command. CloseCachedFile relies on this, as its command lives on the stack.
    AutoLock lock(m_Mutex);
    command.waiting = false;
}

void AsyncReadManager::CloseCachedFile(const char* path)
{
    AsyncReadCommand command;
    command.path = path;
    command.kind = kAsyncReadKindCloseCachedFile;
    Request(command);
    WaitForCompletion(command);
}

void* AsyncReadManager::ThreadEntry(void* manager)
{
    static_cast<AsyncReadManager*>(manager)->ThreadLoop();
    return nullptr;
}

void AsyncReadManager::ThreadLoop()
{
    while (!m_Thread.IsQuitSignaled())
    {
        m_Semaphore.WaitForSignal();
        {
            AutoLock lock(m_Mutex);
            // One swap takes every queued command, so a later signal may find an empty batch.
            m_Working.swap(m_Requests);
        }
        for (AsyncReadCommand* const command : m_Working)
            Handle(*command);
        m_Working.clear();
    }
}

void AsyncReadManager::Handle(AsyncReadCommand& command)
{
    switch (command.kind)
    {
    case kAsyncReadKindCloseAllCachedFiles:
        for (int slot = 0; slot < kCachedFileCount; ++slot)
            CloseCachedFileSlot(slot);
        Complete(command, kAsyncReadDone);
        return;
    case kAsyncReadKindCloseCachedFile:
        for (int slot = 0; slot < kCachedFileCount; ++slot)
        {
            if (!m_Paths[slot].empty() && m_Paths[slot] == command.path)
                CloseCachedFileSlot(slot);
        }
        Complete(command, kAsyncReadDone);
        return;
    case kAsyncReadKindRead:
    {
        CachedFile* const file = GetCachedFile(command.path);
        if (file == nullptr)
        {
            Complete(command, kAsyncReadFailed);
            return;
        }
        const uint64_t read = file->ReadAt(command.offset, command.buffer, command.size);
        // A short read fails as a whole: 60 bytes read of 100 asked at the end of a file give
        // kAsyncReadFailed.
        Complete(command, read == command.size ? kAsyncReadDone : kAsyncReadFailed);
        return;
    }
    default:
        Complete(command, kAsyncReadFailed);
        return;
    }
}

void AsyncReadManager::Complete(AsyncReadCommand& command, const int32_t status)
{
    AutoLock lock(m_Mutex);
    // Read the waiting flag before publishing the status: a caller that polls
    // the status may free the command as soon as it sees it complete.
    const bool wake = command.waiting;
    command.status.store(status, std::memory_order_release);
    if (wake)
        command.semaphore.Signal();
}

AsyncReadManager::CachedFile* AsyncReadManager::GetCachedFile(const EngineString& path)
{
    ++m_UseCounter;
    for (int slot = 0; slot < kCachedFileCount; ++slot)
    {
        if (m_Stamps[slot] != 0 && m_Paths[slot] == path)
        {
            m_Stamps[slot] = m_UseCounter;
            return &m_Files[slot];
        }
    }

    // Empty slots have stamp 0 and so go first: stamps 7, 3, 0, 5, 6 pick slot 2, while 7, 3, 8,
    // 5, 6 pick slot 1.
    int oldest = 0;
    for (int slot = 1; slot < kCachedFileCount; ++slot)
    {
        if (m_Stamps[slot] < m_Stamps[oldest])
            oldest = slot;
    }
    CloseCachedFileSlot(oldest);
    ErrorAndReturnValueIf(!m_Files[oldest].Open(path.c_str(), 0),
                          FormatString("Could not open file %s for read", path.c_str()), nullptr);
    // Stamped only after a successful open, so a failed one leaves the slot empty.
    m_Stamps[oldest] = m_UseCounter;
    m_Paths[oldest] = path;
    return &m_Files[oldest];
}

void AsyncReadManager::CloseCachedFileSlot(const int slot)
{
    if (m_Files[slot].IsOpen())
        m_Files[slot].Close();
    m_Paths[slot].clear();
    m_Stamps[slot] = 0;
}

void CreateAsyncReadManager()
{
    if (s_AsyncReadManager == nullptr)
        s_AsyncReadManager = NewWithLabel<AsyncReadManager>(MemoryLabel::Manager);
}

void DestroyAsyncReadManager()
{
    DeleteWithLabel(s_AsyncReadManager, MemoryLabel::Manager);
    s_AsyncReadManager = nullptr;
}

AsyncReadManager* GetAsyncReadManagerPtr()
{
    return s_AsyncReadManager;
}

void AsyncReadRequest(AsyncReadCommand& command)
{
    s_AsyncReadManager->Request(command);
}

void AsyncReadWaitForCompletion(AsyncReadCommand& command)
{
    s_AsyncReadManager->WaitForCompletion(command);
}

void AsyncReadCloseCachedFile(const char* path)
{
    s_AsyncReadManager->CloseCachedFile(path);
}
