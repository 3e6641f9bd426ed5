/*
 * Gives threads two separate ties to the managed runtime. Callers of managed code claim a slot in
 * a small mutex-guarded table; nested attaches of one thread only raise that slot's count, and the
 * runtime detach happens when the last one is undone. Engine threads instead run a pair of
 * lifetime hooks that only register and unregister their stack with the collector and never touch
 * the table.
 */
#include "Runtime/Mono/ScriptingThreads.h"

#include <pthread.h>

#include "Platform/ManagedRuntime/ManagedThreads.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
// A count of 0 marks the slot as free; the other two fields mean something only while it is above
// 0.
struct AttachSlot
{
    uint64_t nativeThreadId;
    ScriptingThread thread;
    int count;
};

AttachSlot s_AttachSlots[kScriptingAttachSlotCount];
Mutex s_AttachMutex; // created before main, destroyed at exit

uint64_t CurrentNativeThreadId()
{
    return static_cast<uint64_t>(pthread_self());
}

void OnEngineThreadStarted(const char* name)
{
    if (!ManagedThreadRegisterWithCollector())
        ErrorString(FormatString("Thread '%s' could not register with the managed collector: managed objects held "
                                 "only by its stack are not kept alive",
                                 name));
}

void OnEngineThreadStopping()
{
    ManagedThreadUnregisterFromCollector();
}

constexpr ThreadLifetimeHooks kEngineThreadHooks{&OnEngineThreadStarted, &OnEngineThreadStopping};
} // namespace

ScriptingThread ScriptingGetCurrentThread()
{
    return ManagedThreadCurrent();
}

ScriptingThread ScriptingThreadAttach(ScriptingDomain)
{
    return ManagedThreadAttach();
}

void ScriptingThreadDetach(ScriptingThread thread)
{
    ManagedThreadDetach(thread);
}

uint64_t ScriptingAttachCurrentThread(ScriptingDomain domain)
{
    bool attachFailed = false;
    {
        AutoLock lock(s_AttachMutex);
        const uint64_t self = CurrentNativeThreadId();
        // The whole table is searched for the caller's own slot before a free one is taken. A
        // thread sitting in slot 1 after slot 0 was released would otherwise claim a second slot.
        for (AttachSlot& slot : s_AttachSlots)
        {
            if (slot.count > 0 && slot.nativeThreadId == self)
            {
                ++slot.count;
                return slot.nativeThreadId;
            }
        }
        for (AttachSlot& slot : s_AttachSlots)
        {
            if (slot.count != 0)
                continue;
            ScriptingThread const thread = ScriptingThreadAttach(domain);
            if (thread == nullptr)
            {
                // The flag carries the failure out of the locked scope. A full table leaves it
                // unset and so returns 0 without a log.
                attachFailed = true; // the slot stays free
                break;
            }
            slot = AttachSlot{self, thread, 1};
            return slot.nativeThreadId;
        }
    }
    // Logged outside the lock: logging may ask this table about the thread.
    if (attachFailed)
        ErrorString("The calling thread could not attach to the managed runtime; it must not call managed code");
    return 0;
}

bool ScriptingDetachCurrentThread()
{
    AutoLock lock(s_AttachMutex);
    const uint64_t self = CurrentNativeThreadId();
    for (AttachSlot& slot : s_AttachSlots)
    {
        if (slot.count > 0 && slot.nativeThreadId == self)
        {
            // After two attaches the first detach only lowers the count to 1; the second releases
            // the runtime record, which must be read before the slot is cleared.
            if (--slot.count == 0)
            {
                ScriptingThreadDetach(slot.thread);
                slot = AttachSlot{};
            }
            return true;
        }
    }
    return false;
}

void SetScriptingThreadHooksInstalled(const bool installed)
{
    Thread::SetLifetimeHooks(installed ? &kEngineThreadHooks : nullptr);
}
