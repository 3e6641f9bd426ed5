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

// Attaches the calling thread to a started runtime; an attached thread gets
// its record back. Null when the runtime is stopped or the collector refuses
// the thread.
ManagedThread* ManagedThreadAttach();
// Detaches the thread the record belongs to; call on that thread. The main
// thread stays registered.
void ManagedThreadDetach(ManagedThread* thread);
// The calling thread's record, null when it is not attached.
ManagedThread* ManagedThreadCurrent();
bool ManagedThreadIsMainThread();

// Registers the calling thread's stack with the collector without attaching
// the thread to the runtime: engine threads whose stacks may hold managed
// references but that run no managed code (and get no managed stack traces).
// True when the thread is registered, also when it already was.
bool ManagedThreadRegisterWithCollector();
// Undoes this thread's registration with the collector (and an attachment it
// never detached). Call on the thread before it ends: the collector must not
// look for a thread that is gone.
void ManagedThreadUnregisterFromCollector();

// Called once by ManagedRuntimeInitialize on the main thread.
void ManagedThreadRegisterMainThread();
