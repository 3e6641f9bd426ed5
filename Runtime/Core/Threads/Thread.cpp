/*
 * Runs engine threads on POSIX threads and supplies sleeping, a monotonic clock and a fatal stop.
 * Run stores the entry and its argument, creates the thread and then publishes the handle.
 * RunThreadWrapper waits for that, sets up memory, name and hooks, calls the entry, and then runs
 * the stopping hook and releases the memory. WaitForExit raises the quit flag, which the entry has
 * to poll for itself, and joins.
 */
#include "Runtime/Core/Threads/Thread.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <sched.h>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

// Recorded during static initialisation and again by engine start-up.
Thread::ThreadID Thread::mainThreadID = pthread_self();
const char* Thread::s_MainThreadTag = &Thread::t_ThreadTag;

namespace
{

// Linux limits thread names to 15 characters plus the terminator.
constexpr size_t kMaxSystemThreadNameLength = 15;

// Stored with release and loaded with acquire, so a thread that sees the pointer also sees the
// filled-in table.
std::atomic<const ThreadLifetimeHooks*> s_LifetimeHooks{nullptr};

using SetNameFunction = int (*)(pthread_t, const char*);

void SetCurrentThreadName(const char* name)
{
    if (name == nullptr)
        return;
    // Looked up at run time: a system without it leaves the thread unnamed.
    const auto setName = reinterpret_cast<SetNameFunction>(dlsym(RTLD_DEFAULT, "pthread_setname_np"));
    if (setName == nullptr)
        return;
    // strncpy adds no terminator when the name has 15 or more characters, so the last byte is set
    // by hand. A longer name is cut to its first 15.
    char truncated[kMaxSystemThreadNameLength + 1];
    std::strncpy(truncated, name, kMaxSystemThreadNameLength);
    truncated[kMaxSystemThreadNameLength] = '\0';
    setName(pthread_self(), truncated);
}

} // namespace

Thread::Thread()
    : m_Thread(), m_HasThread(false), m_BasePriority(0), m_ProcessorMask(-1), m_UserData(nullptr), m_Entry(nullptr),
      m_Running(false), m_QuitRequested(false), m_Published(false), m_Priority(kNormalPriority), m_Name(nullptr)
{
}

// Neither stops nor joins the thread.
Thread::~Thread() = default;

bool Thread::Run(const EntryFunction entry, void* userData, const size_t stackSize, const int32_t processorMask)
{
    // Everything the wrapper reads is set before pthread_create, as the new thread may start at
    // once. m_Running is raised here and not by the thread, so a caller does not see a thread that
    // is created but not yet scheduled as stopped.
    m_QuitRequested.store(false, std::memory_order_seq_cst);
    m_Published.store(false, std::memory_order_relaxed);
    m_Entry = entry;
    m_UserData = userData;
    m_ProcessorMask = processorMask;
    m_Running.store(true, std::memory_order_seq_cst);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, stackSize);
    const int result = pthread_create(&m_Thread, &attributes, &Thread::RunThreadWrapper, this);
    pthread_attr_destroy(&attributes);
    if (result != 0)
    {
        m_Running.store(false, std::memory_order_seq_cst);
        ErrorString(FormatString("Thread '%s' could not be created: %s", m_Name != nullptr ? m_Name : "",
                                 std::strerror(result)));
        return false;
    }
    // The body waits for this: it may join itself at once, and Join reads the
    // handle and the flag.
    m_HasThread = true;
    // Pairs with the acquire wait in RunThreadWrapper, which makes the handle and m_HasThread
    // visible to the body.
    m_Published.store(true, std::memory_order_release);
    m_Published.notify_one();

    int policy = 0;
    sched_param parameters{};
    // The priority the thread was created with becomes the base for normal and low, so it is read
    // before ApplyPriority changes it. A priority chosen before Run was only stored by SetPriority
    // and takes effect here.
    if (pthread_getschedparam(m_Thread, &policy, &parameters) == 0)
        m_BasePriority = parameters.sched_priority;
    if (m_Priority != kNormalPriority)
        ApplyPriority();
    return true;
}

void* Thread::RunThreadWrapper(void* argument)
{
    Thread* const thread = static_cast<Thread*>(argument);
    thread->m_Published.wait(false, std::memory_order_acquire);
    InitializeMemoryForCurrentThread();
    SetCurrentThreadName(thread->m_Name);
    const ThreadLifetimeHooks* const hooks = s_LifetimeHooks.load(std::memory_order_acquire);
    if (hooks != nullptr && hooks->threadStarted != nullptr)
        hooks->threadStarted(thread->m_Name != nullptr ? thread->m_Name : "");

    void* const result = thread->m_Entry(thread->m_UserData);

    if (hooks != nullptr && hooks->threadStopping != nullptr)
        hooks->threadStopping();
    // Cleared before the memory release, so IsRunning can be false while the thread is still
    // cleaning up; the join is what waits for its real end.
    thread->m_Running.store(false, std::memory_order_seq_cst);
    CleanupMemoryForCurrentThread();
    return result;
}

void Thread::SignalQuit()
{
    m_QuitRequested.store(true, std::memory_order_seq_cst);
}

void Thread::WaitForExit(const bool signalQuit)
{
    // A thread whose body has already returned skips the signal but is still joined, since a
    // joinable thread keeps its resources until then.
    if (IsRunning() && signalQuit)
        SignalQuit();
    Join();
    m_Running.store(false, std::memory_order_seq_cst);
}

void Thread::Join()
{
    if (m_HasThread && pthread_equal(pthread_self(), m_Thread))
    {
        ErrorString(FormatTempString("***Thread '%s' tried to join itself!***", m_Name != nullptr ? m_Name : ""));
    }
    if (m_HasThread)
    {
        const int result = pthread_join(m_Thread, nullptr);
        if (result != 0)
            ErrorString(FormatString("Error joining threads: %d", result));
    }
    // Forgetting the handle turns a second Join into a no-op; joining the same POSIX thread twice
    // is undefined.
    m_HasThread = false;
    m_Thread = pthread_t();
}

// With a range of 1 to 99 and a base of 50, high gives 99, normal 50 and low 1 + 49 / 2 = 25.
// Where minimum, maximum and base are all 0, as under Linux's default policy, each priority gives
// 0 and ApplyPriority has nothing to change.
int Thread::ComputeSchedulerPriority(const int32_t priority, const int basePriority, const int minimum,
                                     const int maximum)
{
    switch (priority)
    {
    case kHighPriority:
        return maximum;
    case kNormalPriority:
        return basePriority;
    case kLowPriority:
        return minimum + (basePriority - minimum) / 2;
    default:
        return minimum;
    }
}

void Thread::SetPriority(const int32_t priority)
{
    if (priority == m_Priority)
        return;
    m_Priority = priority;
    if (IsRunning() && m_HasThread)
        ApplyPriority();
}

void Thread::ApplyPriority()
{
    // The policy is read from the live thread because the priority range depends on it, and it is
    // passed back unchanged.
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(m_Thread, &policy, &parameters) != 0)
        return;
    const int target = ComputeSchedulerPriority(m_Priority, m_BasePriority, sched_get_priority_min(policy),
                                                sched_get_priority_max(policy));
    if (target == parameters.sched_priority)
        return;
    parameters.sched_priority = target;
    pthread_setschedparam(m_Thread, policy, &parameters);
}

// For 2.5 seconds, whole is 2 and the remaining 0.5 becomes 500000 microseconds, then 500000000
// nanoseconds. Anything finer than a microsecond is dropped. For -0.5, whole is -1, a negative
// tv_sec that nanosleep rejects with EINVAL, so Sleep returns at once.
void Thread::SplitSleepDuration(const double seconds, int64_t& wholeSeconds, int64_t& nanoseconds)
{
    const float whole = std::floor(static_cast<float>(seconds));
    wholeSeconds = static_cast<int64_t>(whole);
    const int64_t microseconds = static_cast<int64_t>((seconds - static_cast<double>(whole)) * 1000000.0);
    nanoseconds = microseconds * 1000;
}

void Thread::Sleep(const double seconds)
{
    int64_t wholeSeconds = 0;
    int64_t nanoseconds = 0;
    SplitSleepDuration(seconds, wholeSeconds, nanoseconds);
    timespec request{};
    request.tv_sec = static_cast<time_t>(wholeSeconds);
    request.tv_nsec = static_cast<long>(nanoseconds);
    // A signal (the collector stops registered threads with one) cuts the
    // sleep short: sleep on for what remains.
    timespec remaining{};
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

Thread::ThreadID Thread::GetCurrentThreadID()
{
    return pthread_self();
}

// Marks the calling thread, so the main thread has to make this call itself. The id and the tag
// address are set together to keep both ways of asking in agreement.
void Thread::SetCurrentThreadAsMainThread()
{
    mainThreadID = pthread_self();
    s_MainThreadTag = &t_ThreadTag;
}

void Thread::SetLifetimeHooks(const ThreadLifetimeHooks* hooks)
{
    s_LifetimeHooks.store(hooks, std::memory_order_release);
}

uint64_t GetMachAbsoluteTime()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened to 64 bits before multiplying: 3 s and 5 ns give 3000000005. The clock's origin is
    // arbitrary, so differences between two readings are what carry meaning.
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

namespace
{

struct Timebase
{
    uint64_t numerator;
    uint64_t denominator;
};

// The monotonic clock already counts nanoseconds: a 1/1 timebase.
Timebase ReadTimebase()
{
    return Timebase{1, 1};
}

} // namespace

uint64_t MachTicksToNanoseconds(const uint64_t ticks)
{
    static const Timebase timebase = ReadTimebase();
    if (timebase.denominator == 0)
        return 0;
    // Multiplying first keeps the precision a prior division would lose; at 1/1 the ticks come
    // back unchanged.
    return ticks * timebase.numerator / timebase.denominator;
}

bool ShouldSkipFatalTrap()
{
    return false;
}

void FatalTrap()
{
    if (!ShouldSkipFatalTrap())
        __builtin_trap();
    // Keeps the noreturn promise should the check above ever answer true.
    std::abort();
}
