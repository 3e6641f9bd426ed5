#include "Runtime/Mono/ScriptingThreads.h"

#include <pthread.h>

#include "Platform/ManagedRuntime/ManagedThreads.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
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
    AutoLock lock(s_AttachMutex);
    const uint64_t self = CurrentNativeThreadId();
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
        if (slot.count == 0)
        {
            slot.nativeThreadId = self;
            slot.thread = ScriptingThreadAttach(domain);
            slot.count = 1;
            return slot.nativeThreadId;
        }
    }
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
