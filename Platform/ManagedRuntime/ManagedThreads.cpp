#include "Platform/ManagedRuntime/ManagedThreads.h"

#include <pthread.h>

#include "Platform/ManagedRuntime/ManagedGC.h"

namespace
{
thread_local ManagedThread* t_CurrentThread = nullptr;
ManagedThread s_MainThread{};
} // namespace

void ManagedThreadRegisterMainThread()
{
    s_MainThread.nativeThreadId = static_cast<uint64_t>(pthread_self());
    s_MainThread.isMainThread = true;
    t_CurrentThread = &s_MainThread;
}

ManagedThread* ManagedThreadAttach()
{
    if (t_CurrentThread != nullptr)
        return t_CurrentThread;

    GC_stack_base stackBase{};
    if (GC_get_stack_base(&stackBase) != GC_SUCCESS)
        return nullptr;
    const int result = GC_register_my_thread(&stackBase);
    if (result != GC_SUCCESS && result != GC_DUPLICATE)
        return nullptr;

    ManagedThread* const thread = new ManagedThread{static_cast<uint64_t>(pthread_self()), false};
    t_CurrentThread = thread;
    return thread;
}

void ManagedThreadDetach(ManagedThread* thread)
{
    if (thread == nullptr || thread != t_CurrentThread || thread->isMainThread)
        return;
    GC_unregister_my_thread();
    t_CurrentThread = nullptr;
    delete thread;
}

ManagedThread* ManagedThreadCurrent()
{
    return t_CurrentThread;
}

bool ManagedThreadIsMainThread()
{
    return t_CurrentThread != nullptr && t_CurrentThread->isMainThread;
}
