/*
 * Keeps two thread-local facts about the calling thread, its runtime record and who registered it
 * with the collector, so that teardown undoes only registrations made here. Attaching registers
 * first and then creates the record, while an engine thread may be registered without any record.
 * The main thread uses a static record that neither detaching nor unregistering removes.
 */
#include "Platform/ManagedRuntime/ManagedThreads.h"

#include <pthread.h>

#include "Platform/ManagedRuntime/ManagedGC.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace
{
// Who registered the calling thread with the collector, and so who must
// unregister it: an attachment, the engine thread's start, or someone else
// (the collector's own start for the main thread).
enum class Registration
{
    kNone,
    kByAttach,
    kByEngineThread,
    kElsewhere,
};

thread_local ManagedThread* t_CurrentThread = nullptr;
thread_local Registration t_Registration = Registration::kNone;
ManagedThread s_MainThread{};

// Registers the calling thread unless it already is; false when the collector
// refuses it.
bool RegisterCallingThread(const Registration owner)
{
    // The first owner stays: a thread registered as kByEngineThread and attached later keeps that
    // mark, so detaching leaves it registered.
    if (t_Registration != Registration::kNone)
        return true;
    if (!ManagedCollectorIsStarted())
        return false;
    GC_stack_base stackBase{};
    if (GC_get_stack_base(&stackBase) != GC_SUCCESS)
        return false;
    const int result = GC_register_my_thread(&stackBase);
    // GC_DUPLICATE means the collector already knew the thread: that counts as success, but
    // kElsewhere keeps UnregisterCallingThread from removing it.
    if (result == GC_SUCCESS)
        t_Registration = owner;
    else if (result == GC_DUPLICATE)
        t_Registration = Registration::kElsewhere;
    else
        return false;
    return true;
}

void UnregisterCallingThread()
{
    if (t_Registration == Registration::kByAttach || t_Registration == Registration::kByEngineThread)
        GC_unregister_my_thread();
    t_Registration = Registration::kNone;
}
} // namespace

void ManagedThreadRegisterMainThread()
{
    s_MainThread.nativeThreadId = static_cast<uint64_t>(pthread_self());
    s_MainThread.isMainThread = true;
    t_CurrentThread = &s_MainThread;
    t_Registration = Registration::kElsewhere; // the collector's start registered it
}

ManagedThread* ManagedThreadAttach()
{
    if (t_CurrentThread != nullptr)
        return t_CurrentThread;
    if (!ManagedRuntimeIsInitialized() || !RegisterCallingThread(Registration::kByAttach))
        return nullptr;

    // Made only after registration succeeded, so a refused thread holds no record and may try
    // again.
    ManagedThread* const thread = new ManagedThread{static_cast<uint64_t>(pthread_self()), false};
    t_CurrentThread = thread;
    return thread;
}

void ManagedThreadDetach(ManagedThread* thread)
{
    // Another thread's record is ignored, because the state cleared below belongs to the calling
    // thread.
    if (thread == nullptr || thread != t_CurrentThread || thread->isMainThread)
        return;
    t_CurrentThread = nullptr;
    delete thread;
    if (t_Registration == Registration::kByAttach)
        UnregisterCallingThread();
}

ManagedThread* ManagedThreadCurrent()
{
    return t_CurrentThread;
}

bool ManagedThreadIsMainThread()
{
    return t_CurrentThread != nullptr && t_CurrentThread->isMainThread;
}

bool ManagedThreadRegisterWithCollector()
{
    return RegisterCallingThread(Registration::kByEngineThread);
}

void ManagedThreadUnregisterFromCollector()
{
    // The main thread's record is static and must never reach the delete below.
    if (t_CurrentThread != nullptr && t_CurrentThread->isMainThread)
        return;
    if (t_CurrentThread != nullptr)
    {
        delete t_CurrentThread;
        t_CurrentThread = nullptr;
    }
    UnregisterCallingThread();
}
