// Preloaded into a soak's player (LD_PRELOAD) with DEROZ_SOAK_MEMORY_FILE set:
// each SIGUSR2 makes a thread of its own append one line to that file,
//   <native bytes> <managed bytes> <managed heap bytes>
// the bytes live in malloc/new as the address sanitizer's allocator counts them
// (its quarantine, free lists and red zones excluded), the bytes the collector
// found live at its last collection (its heap less its free blocks and what
// was allocated since), and its heap as mapped from the system. The thread
// reads both every 20 ms and answers with the smallest reading of the last
// half second, which spans several frames of a sanitized player: a frame's
// passing buffers (the GL driver's draw storage, a screenshot's pixels and
// encoder: ~3 MB) are gone at some point of it, what the engine keeps is not;
// and none of it falls into a shutdown that follows the request. The
// statistics take the allocators' locks, so they are read on this thread,
// never in the signal handler nor with the process stopped.
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

namespace
{
constexpr int kReadings = 25;
constexpr long kReadingIntervalNs = 20'000'000;

struct Reading
{
    long long native;
    long long live;
    long long heap;
};
sem_t s_Requests;
const char* s_Path = nullptr;

void OnRequest(int)
{
    const int saved = errno;
    sem_post(&s_Requests);
    errno = saved;
}

template <typename Function>
Function Find(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

Reading Read()
{
    using Counter = size_t (*)();
    using HeapUsage =
        void (*)(size_t * heap, size_t * free, size_t * unmapped, size_t * sinceCollection, size_t * nonCollected);
    static const Counter native = Find<Counter>("__sanitizer_get_current_allocated_bytes");
    static const HeapUsage usage = Find<HeapUsage>("GC_get_heap_usage_safe");
    // -1 where the player lacks a statistic (no sanitizer, no collector).
    Reading reading = {native != nullptr ? static_cast<long long>(native()) : -1LL, -1, -1};
    if (usage != nullptr)
    {
        size_t mapped = 0;
        size_t free = 0;
        size_t sinceCollection = 0;
        usage(&mapped, &free, nullptr, &sinceCollection, nullptr);
        reading.heap = static_cast<long long>(mapped);
        reading.live = static_cast<long long>(mapped) - static_cast<long long>(free + sinceCollection);
    }
    return reading;
}

void* Sample(void*)
{
    Reading recent[kReadings];
    int count = 0;
    int next = 0;
    for (;;)
    {
        timespec deadline;
        clock_gettime(CLOCK_REALTIME, &deadline);
        deadline.tv_nsec += kReadingIntervalNs;
        if (deadline.tv_nsec >= 1'000'000'000)
        {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1'000'000'000;
        }
        const bool requested = sem_timedwait(&s_Requests, &deadline) == 0;
        if (!requested && errno != ETIMEDOUT)
            continue;
        recent[next] = Read();
        next = (next + 1) % kReadings;
        count = count < kReadings ? count + 1 : count;
        if (!requested)
            continue;
        Reading least = recent[(next + kReadings - 1) % kReadings];
        for (int index = 0; index < count; ++index)
        {
            if (recent[index].native + recent[index].live < least.native + least.live)
                least = recent[index];
        }
        FILE* const file = std::fopen(s_Path, "a");
        if (file == nullptr)
            continue;
        // The heap as of the request, the in-use figures of the smallest reading.
        std::fprintf(file, "%lld %lld %lld\n", least.native, least.live,
                     recent[(next + kReadings - 1) % kReadings].heap);
        std::fclose(file);
    }
    return nullptr;
}

__attribute__((constructor)) void StartSampler()
{
    s_Path = std::getenv("DEROZ_SOAK_MEMORY_FILE");
    if (s_Path == nullptr || sem_init(&s_Requests, 0, 0) != 0)
        return;
    // The thread takes no signal of its own; the handler only counts requests.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_t thread;
    const bool started = pthread_create(&thread, nullptr, &Sample, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (!started)
        return;
    pthread_detach(thread);
    struct sigaction action = {};
    action.sa_handler = &OnRequest;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR2, &action, nullptr);
}
} // namespace
