#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

class AtomicQueue;
class AtomicStack;
class Semaphore;
class Thread;
struct AtomicNode;
struct JobInfo;

// A pool of worker threads running jobs scheduled in groups. Scheduling,
// executing and completing are lock-free; records are recycled through the
// process-wide group and job-record pools, which exist while any queue exists.
// Threads that wait on a group run queued jobs instead of idling.
class JobQueue
{
public:
    enum QuitMode : int32_t
    {
        kQuitRunning = 0,
        kQuitImmediately = 1,
        kQuitWhenIdle = 2,
    };

    // firstProcessor -1: no affinity mask; otherwise worker i gets mask
    // 1 << (firstProcessor + i), which this platform stores without effect.
    // flags are accepted for the callers and not used. Names are not copied.
    JobQueue(uint32_t workerCount, int32_t firstProcessor, int32_t flags, const char* groupName,
             const char* threadName);
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // A group of jobCount records depending on (dependency, version); not yet
    // scheduled. The caller fills the records or uses the Schedule calls.
    JobGroup* CreateJobGroup(uint32_t jobCount, JobGroup* dependency, int32_t dependencyVersion);
    JobFence ScheduleJob(JobFunc* function, void* userData, JobGroup* dependency, int32_t dependencyVersion,
                         int32_t type);
    // At most maxJobCount jobs claim the items (never more than the threads).
    JobFence ScheduleJobForEach(JobForEachFunc* function, void* userData, uint32_t count, JobCombineFunc* combine,
                                JobGroup* dependency, int32_t dependencyVersion, int32_t type,
                                uint32_t maxJobCount = UINT32_MAX);
    JobFence ScheduleDifferentJobs(const JobDescription* jobs, uint32_t count, JobGroup* dependency,
                                   int32_t dependencyVersion, int32_t type);
    JobFence ScheduleGroup(JobGroup* group, int32_t type);
    // Publishes a chain of created groups linked through their pool nodes.
    void ScheduleGroups(JobGroup* first, JobGroup* last);

    void WaitForJobGroup(JobGroup* group, int32_t version, bool helpMainThreadQueue);
    static bool IsGroupDone(JobGroup* group, int32_t version);

    // Runs one released job or releases one queued group on the calling thread.
    bool ExecuteOneQueuedJob();
    // Runs one group of the main-thread queue; false when it is empty.
    bool ExecuteOneMainThreadGroup();

    void SetThreadPriority(int32_t priority);
    // Stops the workers, then runs every job and group still queued on the
    // calling thread so that no fence is left incomplete. Only the first call acts.
    void Shutdown(int32_t quitMode);

    uint32_t GetWorkerCount() const { return m_WorkerCount; }
    JobGroup* GetSentinelGroup() const { return m_Sentinel; }
    int32_t GetSentinelVersion() const { return m_SentinelVersion; }
    bool IsRealDependency(const JobGroup* dependency) const
    {
        return dependency != nullptr && dependency != m_Sentinel;
    }

private:
    static void* WorkLoopEntry(void* queue);
    void WorkLoop();

    bool ExecuteJob(JobInfo* job, uint64_t doneTag, int32_t decrement);
    int32_t StartGroup(JobGroup* group, JobInfo* chain, uint64_t tag, int32_t decrement, bool runFirst);
    void ScheduleAfterDependency(JobGroup* group, JobInfo* first, JobInfo* last);
    void WaitForDependency(JobGroup* group);
    bool AddWaiter(JobGroup* group, int32_t version, JobInfo* waiter);
    bool ExecuteOneJob();
    bool ExpandOneGroup(bool runFirst);
    void DropQueueReference(JobGroup* group);
    void PushJobs(JobInfo* first, JobInfo* last, int32_t jobCount);
    bool WaitOnGroupRunning(JobGroup* group, int32_t version, bool helpMainThreadQueue);

    void SignalWorkers(int32_t count);
    // Wakes sleeping workers for new jobs, as many as the polling workers
    // leave without one.
    void WakeWorkersForWork(int32_t jobCount);
    void WaitForWorkerSignal();
    // A polling slot for an idle worker; false when every slot is taken.
    bool TryStartPolling();
    void StopPolling();
    bool HasVisibleWork() const;
    // Spins a while for work to appear; false when none did (or no slot was free).
    bool PollForWork();
    void BackOff(int& spins) const;

    AtomicStack* m_JobStack;
    AtomicQueue* m_GroupQueue;
    AtomicQueue* m_MainThreadGroupQueue;
    JobGroup* m_Sentinel;
    int32_t m_SentinelVersion;

    uint32_t m_WorkerCount;
    Thread* m_Workers;

    alignas(64) std::atomic<int32_t> m_WorkerSemaphoreCount;
    int32_t m_WorkerSemaphoreMaximum;
    Semaphore* m_WorkerSemaphore;

    alignas(64) std::atomic<int32_t> m_PendingJobCount;
    alignas(64) std::atomic<int32_t> m_ActiveWorkerCount;
    std::atomic<uint32_t> m_StartedWorkerCount{0};
    // Idle workers that may poll for work at once: one processor is always
    // left to the threads that do it, so on a single processor nothing polls.
    int32_t m_PollSlots;
    alignas(64) std::atomic<int32_t> m_PollingCount;
    std::atomic<int32_t> m_QuitMode;
    std::atomic<bool> m_ShutDown;

    const char* m_GroupName;
    const char* m_ThreadName;
};
