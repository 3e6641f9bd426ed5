#pragma once

#include <cstdint>

// Runtime record of a thread attached to the managed runtime. Attaching
// registers the thread's stack with the collector; every thread that touches
// managed objects must be attached (std::thread is not redirected).
struct ManagedThread
{
    uint64_t nativeThreadId;
    bool isMainThread;
};

// Attaches the calling thread; an attached thread gets its record back.
ManagedThread* ManagedThreadAttach();
// Detaches the thread the record belongs to; call on that thread. The main
// thread stays registered.
void ManagedThreadDetach(ManagedThread* thread);
// The calling thread's record, null when it is not attached.
ManagedThread* ManagedThreadCurrent();
bool ManagedThreadIsMainThread();

// Called once by ManagedRuntimeInitialize on the main thread.
void ManagedThreadRegisterMainThread();
