#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <pthread.h>

// Called on every engine thread around its body: started right after the
// per-thread memory set-up, stopping right before its release. A higher layer
// installs them (the scripting layer registers engine threads with the
// managed collector); the core knows nothing of what they do.
struct ThreadLifetimeHooks
{
    void (*threadStarted)(const char* name);
    void (*threadStopping)();
};

// An engine thread over POSIX threads. Every body runs between the per-thread
// memory set-up and release, and between the lifetime hooks.
class Thread
{
public:
    using EntryFunction = void* (*)(void* userData);
    using ThreadID = pthread_t;

    // Engine priorities; other values map to the scheduler minimum.
    enum Priority : int32_t
    {
        kLowPriority = 1,
        kNormalPriority = 2,
        kHighPriority = 4,
    };

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // False (after logging) when the system refuses the thread; it then
    // never runs and is not marked running.
    bool Run(EntryFunction entry, void* userData, size_t stackSize = 0, int32_t processorMask = -1);
    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
    bool IsQuitSignaled() const { return m_QuitRequested.load(std::memory_order_acquire); }
    void SignalQuit();
    void WaitForExit(bool signalQuit = true);

    void SetPriority(int32_t priority);
    int32_t GetPriority() const { return m_Priority; }
    // The name is not copied: it must outlive the thread.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }
    void* GetUserData() const { return m_UserData; }

    static void Sleep(double seconds);
    static ThreadID GetCurrentThreadID();
    static void SetCurrentThreadAsMainThread();
    // The hooks must stay valid for the process; null removes them. A thread
    // stops with the hooks it started with, so installing or removing hooks
    // never leaves one half run.
    static void SetLifetimeHooks(const ThreadLifetimeHooks* hooks);
    // Each live thread has its own tag: the main thread is the one whose tag's
    // address was recorded with mainThreadID.
    static bool CurrentThreadIsMainThread() { return &t_ThreadTag == s_MainThreadTag; }
    static ThreadID mainThreadID;

    // The scheduler priority an engine priority maps to (exposed for tests).
    static int ComputeSchedulerPriority(int32_t priority, int basePriority, int minimum, int maximum);
    // Sleep's split of a duration into the timespec handed to nanosleep.
    static void SplitSleepDuration(double seconds, int64_t& wholeSeconds, int64_t& nanoseconds);

private:
    static inline thread_local constinit char t_ThreadTag = 0;
    static const char* s_MainThreadTag;

    static void* RunThreadWrapper(void* thread);
    void ApplyPriority();
    void Join();

    pthread_t m_Thread;
    bool m_HasThread;
    int m_BasePriority;
    int32_t m_ProcessorMask;
    void* m_UserData;
    EntryFunction m_Entry;
    std::atomic<bool> m_Running;
    std::atomic<bool> m_QuitRequested;
    // Set once Run has stored the handle; the body starts after it.
    std::atomic<bool> m_Published;
    int32_t m_Priority;
    const char* m_Name;
};

// Converts monotonic-clock ticks to nanoseconds (the timebase is read once).
uint64_t MachTicksToNanoseconds(uint64_t ticks);
uint64_t GetMachAbsoluteTime();

// The processor's hint for spin loops.
inline void YieldProcessor()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}

// False on this platform: fatal conditions trap.
bool ShouldSkipFatalTrap();
// Stops the process at a fatal condition (full static table, wrong thread).
[[noreturn]] void FatalTrap();
