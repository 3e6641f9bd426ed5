#include "Runtime/Core/Jobs/JobQueue.h"

#include <algorithm>
#include <new>

#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// Process-wide record pools, shared by every queue. They are created with the
// first queue and emptied (records freed) when the last queue is destroyed.
AtomicStack* s_GroupPool = nullptr;
AtomicStack* s_JobPool = nullptr;
int s_LiveQueueCount = 0;

Mutex& GetPoolLifetimeMutex()
{
    static Mutex mutex;
    return mutex;
}

void AcquirePools()
{
    AutoLock lock(GetPoolLifetimeMutex());
    if (s_LiveQueueCount++ == 0)
    {
        s_GroupPool = CreateAtomicStack();
        s_JobPool = CreateAtomicStack();
    }
}

void ReleasePools()
{
    AutoLock lock(GetPoolLifetimeMutex());
    if (--s_LiveQueueCount != 0)
        return;

    while (AtomicNode* const node = s_GroupPool->Pop())
    {
        FreeWithLabel(node->GetData(0), MemoryLabel::Thread);
        FreeWithLabel(node, MemoryLabel::Thread);
    }
    while (AtomicNode* const node = s_JobPool->Pop())
        FreeWithLabel(node, MemoryLabel::Thread);
    DestroyAtomicStack(s_GroupPool);
    DestroyAtomicStack(s_JobPool);
    s_GroupPool = nullptr;
    s_JobPool = nullptr;
}

// Marks a record on a group's list as a waiter; never called.
void WaiterMarker(void*)
{
}

AtomicNode* AsNode(JobInfo* job)
{
    return reinterpret_cast<AtomicNode*>(job);
}

JobInfo* AsJob(AtomicNode* node)
{
    return reinterpret_cast<JobInfo*>(node);
}

JobInfo* AllocateJobRecord()
{
    if (AtomicNode* const node = s_JobPool->Pop())
        return AsJob(node);
    return NewWithLabel<JobInfo>(MemoryLabel::Thread);
}

void RecycleJobRecord(JobInfo* job)
{
    s_JobPool->Push(AsNode(job));
}

void AppendToChain(JobInfo*& first, JobInfo*& last, JobInfo* job)
{
    SetNextJob(job, nullptr);
    if (last != nullptr)
        SetNextJob(last, job);
    else
        first = job;
    last = job;
}

JobInfo* GetGroupList(JobGroup* group)
{
    return static_cast<JobInfo*>(AtomicLoad128(&group->state).pointer);
}

// Each thread's wait record: the semaphore the main thread sleeps on while a
// group it waits for is running and no job is available.
struct WaitRecord
{
    Semaphore* semaphore = nullptr;

    ~WaitRecord() { DeleteWithLabel(semaphore, MemoryLabel::Thread); }
};

thread_local WaitRecord t_WaitRecord;

Semaphore* GetWaitSemaphore()
{
    if (t_WaitRecord.semaphore == nullptr)
        t_WaitRecord.semaphore = NewWithLabel<Semaphore>(MemoryLabel::Thread);
    return t_WaitRecord.semaphore;
}

// The calling thread's semaphore is made again at its next wait; a queue going
// away releases it so that a shutdown ends holding what start-up held.
void ReleaseWaitSemaphore()
{
    DeleteWithLabel(t_WaitRecord.semaphore, MemoryLabel::Thread);
    t_WaitRecord.semaphore = nullptr;
}

// The calling thread's slot among the threads that run jobs: 0 for threads
// that are not workers (the main thread), 1 + index for a queue's workers.
thread_local uint32_t t_JobThreadSlot = 0;

// Claims the next chunk of a slice, a quarter of what it has left, so that
// threads helping with a slice end with the owner; false when it is empty.
bool ClaimFromSlice(JobGroup::ItemSlice& slice, uint32_t& first, uint32_t& end)
{
    const uint32_t claimed = slice.next.load(std::memory_order_relaxed);
    if (claimed >= slice.end)
        return false;
    const uint32_t chunk = std::max(1u, (slice.end - claimed) / 4);
    first = slice.next.fetch_add(chunk, std::memory_order_relaxed);
    if (first >= slice.end)
        return false;
    end = slice.end - first < chunk ? slice.end : first + chunk;
    return true;
}

// Runs items of the job's for-each group until all are claimed: those of the
// calling thread's own slice first, then what the other slices have left.
void RunClaimedItems(const JobInfo* job, JobGroup* group)
{
    const uint32_t sliceCount = group->sliceCount;
    const uint32_t own = t_JobThreadSlot % sliceCount;
    for (uint32_t step = 0; step < sliceCount; ++step)
    {
        const uint32_t index = own + step < sliceCount ? own + step : own + step - sliceCount;
        JobGroup::ItemSlice& slice = group->slices[index];
        uint32_t first = 0;
        uint32_t end = 0;
        while (ClaimFromSlice(slice, first, end))
        {
            for (uint32_t item = first; item < end; ++item)
                job->function.forEach(job->userData, item);
        }
    }
}

// Empty polls a worker makes before it sleeps, and a joining thread before it
// sleeps on its group (about 8 us).
constexpr int kIdleSpinCount = 256;
} // namespace

void JobQueue::BackOff(int& spins) const
{
    // Spinning waiters give a yield hint; after a while, or at once when no
    // processor is left for the thread they wait for, they give up their
    // time slice so that a descheduled worker can finish the job.
    if (m_PollSlots > 0 && ++spins < 64)
    {
        YieldProcessor();
        return;
    }
    spins = 0;
    Thread::Sleep(0);
}

bool JobQueue::TryStartPolling()
{
    int32_t polling = m_PollingCount.load(std::memory_order_relaxed);
    do
    {
        if (polling >= m_PollSlots)
            return false;
    } while (!m_PollingCount.compare_exchange_weak(polling, polling + 1, std::memory_order_relaxed));
    return true;
}

void JobQueue::StopPolling()
{
    // Acquire-release: a thread that left new work unannounced because this one
    // polled (WakeWorkersForWork) released it into this count.
    m_PollingCount.fetch_sub(1, std::memory_order_acq_rel);
}

bool JobQueue::HasVisibleWork() const
{
    return !m_JobStack->IsEmpty() || !m_GroupQueue->IsEmpty();
}

bool JobQueue::PollForWork()
{
    if (!TryStartPolling())
        return false;
    for (int spin = 0; spin < kIdleSpinCount; ++spin)
    {
        if (HasVisibleWork())
        {
            StopPolling();
            return true;
        }
        YieldProcessor();
    }
    StopPolling();
    // Work announced to this poller after its last look is visible now.
    return HasVisibleWork();
}

void JobQueue::WakeWorkersForWork(const int32_t jobCount)
{
    if (m_WorkerCount == 0)
        return;
    // A read-modify-write, so that a poller that stops after this read sees the
    // work published before it (StopPolling).
    const int32_t polling = m_PollingCount.fetch_add(0, std::memory_order_acq_rel);
    const int32_t wanted = std::min(jobCount, static_cast<int32_t>(m_WorkerCount)) - polling;
    if (wanted > 0)
        SignalWorkers(wanted);
}

JobQueue::JobQueue(const uint32_t workerCount, const int32_t firstProcessor, int32_t, const char* groupName,
                   const char* threadName)
    : m_JobStack(nullptr), m_GroupQueue(nullptr), m_MainThreadGroupQueue(nullptr), m_Sentinel(nullptr),
      m_SentinelVersion(0), m_WorkerCount(workerCount), m_Workers(nullptr), m_WorkerSemaphoreCount(0),
      m_WorkerSemaphoreMaximum(static_cast<int32_t>(workerCount)), m_WorkerSemaphore(nullptr), m_PendingJobCount(0),
      m_ActiveWorkerCount(0), m_PollSlots(std::max(GetProcessorCount() - 1, 0)), m_PollingCount(0),
      m_QuitMode(kQuitRunning), m_ShutDown(false), m_GroupName(groupName), m_ThreadName(threadName)
{
    AcquirePools();
    m_JobStack = CreateAtomicStack();
    m_GroupQueue = CreateAtomicQueue();
    m_MainThreadGroupQueue = CreateAtomicQueue();

    m_Sentinel = CreateJobGroup(0, nullptr, 0);
    m_SentinelVersion = static_cast<int32_t>(CompletedTagOf(LoadGroupTag(m_Sentinel)));

    m_WorkerSemaphore = NewWithLabel<Semaphore>(MemoryLabel::Thread);

    if (m_WorkerCount == 0)
        return;
    m_Workers = static_cast<Thread*>(
        MallocWithLabel(sizeof(Thread) * m_WorkerCount, 16, MemoryLabel::Thread, 0, __FILE__, __LINE__));
    for (uint32_t i = 0; i < m_WorkerCount; ++i)
    {
        Thread* const worker = new (&m_Workers[i]) Thread();
        worker->SetName(m_ThreadName);
        const int32_t processorMask = firstProcessor < 0 ? -1 : static_cast<int32_t>(1u << (firstProcessor + i));
        worker->Run(&JobQueue::WorkLoopEntry, this, 0, processorMask);
    }
}

JobQueue::~JobQueue()
{
    Shutdown(kQuitImmediately);
    DeleteWithLabel(m_WorkerSemaphore, MemoryLabel::Thread);
    ReleasePools();
    ReleaseWaitSemaphore();
}

JobGroup* JobQueue::CreateJobGroup(const uint32_t jobCount, JobGroup* dependency, const int32_t dependencyVersion)
{
    AtomicNode* node = s_GroupPool->Pop();
    JobGroup* group;
    if (node != nullptr)
    {
        group = static_cast<JobGroup*>(node->GetData(0));
    }
    else
    {
        node = NewWithLabel<AtomicNode>(MemoryLabel::Thread);
        group = NewWithLabel<JobGroup>(MemoryLabel::Thread);
        group->state = AtomicWord128{nullptr, 0};
        node->SetData(0, group);
    }
    group->poolNode = node;
    __atomic_store_n(&node->next, nullptr, __ATOMIC_RELAXED);

    JobInfo* first = nullptr;
    JobInfo* last = nullptr;
    for (uint32_t i = 0; i < jobCount; ++i)
    {
        JobInfo* const job = AllocateJobRecord();
        job->group = group;
        AppendToChain(first, last, job);
    }

    group->lastJob = last;
    group->count.store(static_cast<int32_t>(jobCount), std::memory_order_relaxed);
    group->combineFunction = nullptr;
    group->combineUserData = nullptr;
    group->dependency = dependency;
    group->dependencyVersion = dependencyVersion;
    group->scheduleType.store(kJobScheduleQueued, std::memory_order_relaxed);

    // The record is at rest: keep its tag, install the job chain.
    AtomicWord128 state = AtomicLoad128(&group->state);
    while (!CompareAndSwap128(&group->state, state, AtomicWord128{first, state.counter}))
    {
    }
    return group;
}

JobFence JobQueue::ScheduleJob(JobFunc* function, void* userData, JobGroup* dependency, const int32_t dependencyVersion,
                               const int32_t type)
{
    JobGroup* const group = CreateJobGroup(1, dependency, dependencyVersion);
    JobInfo* const job = GetGroupList(group);
    job->function.job = function;
    job->userData = userData;
    job->index = 0;
    return ScheduleGroup(group, type);
}

JobFence JobQueue::ScheduleJobForEach(JobForEachFunc* function, void* userData, const uint32_t count,
                                      JobCombineFunc* combine, JobGroup* dependency, const int32_t dependencyVersion,
                                      const int32_t type, const uint32_t maxJobCount)
{
    // One job per thread that can run them, each claiming items until none is
    // left: one shared increment per item instead of a record each.
    const uint32_t jobCount = std::min({count, m_WorkerCount + 1, std::max(maxJobCount, 1u)});
    JobGroup* const group = CreateJobGroup(jobCount, dependency, dependencyVersion);
    group->itemCount = count;
    const uint32_t sliceCount = std::min(std::max(jobCount, 1u), JobGroup::kMaxSlices);
    group->sliceCount = sliceCount;
    for (uint32_t index = 0; index < sliceCount; ++index)
    {
        const uint32_t first = static_cast<uint32_t>(static_cast<uint64_t>(count) * index / sliceCount);
        group->slices[index].next.store(first, std::memory_order_relaxed);
        group->slices[index].end = static_cast<uint32_t>(static_cast<uint64_t>(count) * (index + 1) / sliceCount);
    }
    for (JobInfo* job = GetGroupList(group); job != nullptr; job = GetNextJob(job))
    {
        job->function.forEach = function;
        job->userData = userData;
        job->index = kJobClaimsItems;
    }
    if (combine != nullptr && count != 0)
    {
        group->combineFunction = combine;
        group->combineUserData = userData;
        group->count.store(static_cast<int32_t>(jobCount + 1), std::memory_order_relaxed);
    }
    return ScheduleGroup(group, type);
}

JobFence JobQueue::ScheduleDifferentJobs(const JobDescription* jobs, const uint32_t count, JobGroup* dependency,
                                         const int32_t dependencyVersion, const int32_t type)
{
    JobGroup* const group = CreateJobGroup(count, dependency, dependencyVersion);
    uint32_t index = 0;
    for (JobInfo* job = GetGroupList(group); job != nullptr; job = GetNextJob(job), ++index)
    {
        job->function.job = jobs[index].function;
        job->userData = jobs[index].userData;
        job->index = 0;
    }
    return ScheduleGroup(group, type);
}

JobFence JobQueue::ScheduleGroup(JobGroup* group, const int32_t type)
{
    JobInfo* const chain = GetGroupList(group);
    if (chain == nullptr)
    {
        // Nothing to run: the record goes straight back to the pool.
        s_GroupPool->Push(group->poolNode);
        return JobFence();
    }

    const int32_t jobCount = group->count.load(std::memory_order_relaxed);
    const int32_t added = jobCount - (group->combineFunction != nullptr ? 1 : 0);
    // A for-each's caller takes one of its jobs when it waits; the jobs of the
    // others claim the items it does not get to. Read before the jobs are out.
    const int32_t wanted = chain->index == kJobClaimsItems && added > 1 ? added - 1 : added;
    // Main-thread jobs are counted when the main thread takes them, so that
    // workers do not spin on work they may not run.
    if (type != kJobScheduleMainThread)
        m_PendingJobCount.fetch_add(added);
    group->scheduleType.store(type, std::memory_order_relaxed);
    const uint64_t tag = LoadGroupTag(group);

    if (type == kJobScheduleImmediate)
    {
        JobInfo* const last = group->lastJob;
        AtomicWord128 expected = {chain, tag};
        CompareAndSwap128(&group->state, expected, AtomicWord128{nullptr, RunningTagOf(tag)});
        if (IsRealDependency(group->dependency))
            ScheduleAfterDependency(group, chain, last);
        else
            PushJobs(chain, last, added);
    }
    else
    {
        group->count.fetch_or(kJobQueueReference);
        AtomicNode* const node = group->poolNode;
        if (type == kJobScheduleMainThread)
            m_MainThreadGroupQueue->Enqueue(node);
        else
            m_GroupQueue->Enqueue(node);
    }

    if (type != kJobScheduleMainThread)
        WakeWorkersForWork(wanted);
    return JobFence{group, static_cast<int32_t>(CompletedTagOf(tag))};
}

void JobQueue::ScheduleGroups(JobGroup* first, JobGroup* last)
{
    int32_t added = 0;
    for (AtomicNode* node = first->poolNode;; node = __atomic_load_n(&node->next, __ATOMIC_RELAXED))
    {
        JobGroup* const group = static_cast<JobGroup*>(node->GetData(0));
        added += (group->count.load(std::memory_order_relaxed) & kJobCountMask) -
                 (group->combineFunction != nullptr ? 1 : 0);
        if (group == last)
            break;
    }
    m_PendingJobCount.fetch_add(added);
    m_GroupQueue->EnqueueAll(first->poolNode, last->poolNode);
    WakeWorkersForWork(added);
}

void JobQueue::PushJobs(JobInfo* first, JobInfo* last, int32_t)
{
    m_JobStack->PushAll(AsNode(first), AsNode(last));
}

bool JobQueue::IsGroupDone(JobGroup* group, const int32_t version)
{
    if (group == nullptr)
        return true;
    const uint64_t tag = LoadGroupTag(group);
    return !TagIs(tag, version, kJobGroupScheduled) && !TagIs(tag, version, kJobGroupRunning);
}

bool JobQueue::ExecuteJob(JobInfo* job, const uint64_t doneTag, const int32_t decrement)
{
    m_PendingJobCount.fetch_sub(1);
    JobGroup* const group = job->group;
    if (IsRealDependency(group->dependency) && !IsGroupDone(group->dependency, group->dependencyVersion))
        WaitForDependency(group);

    if (job->index == kJobClaimsItems)
        RunClaimedItems(job, group);
    else
        job->function.job(job->userData);

    JobCombineFunc* const combine = group->combineFunction;
    uint32_t result = static_cast<uint32_t>(group->count.fetch_sub(decrement)) - static_cast<uint32_t>(decrement);
    if (combine != nullptr && (result & kJobCountMask) == 1)
    {
        combine(group->combineUserData);
        result = static_cast<uint32_t>(group->count.fetch_sub(1)) - 1;
    }

    bool completed = false;
    if ((result & kJobCountMask) == 0)
    {
        completed = true;
        AtomicWord128 previous = AtomicLoad128(&group->state);
        while (!CompareAndSwap128(&group->state, previous, AtomicWord128{nullptr, doneTag}))
        {
        }

        // The list holds waiters and the chains of dependent groups.
        JobInfo* dependentsFirst = nullptr;
        JobInfo* dependentsLast = nullptr;
        int32_t dependentCount = 0;
        JobInfo* waiters = nullptr;
        for (JobInfo* record = static_cast<JobInfo*>(previous.pointer); record != nullptr;)
        {
            JobInfo* const next = GetNextJob(record);
            if (record->function.job == &WaiterMarker)
            {
                static_cast<Semaphore*>(record->userData)->Signal();
                SetNextJob(record, waiters);
                waiters = record;
            }
            else
            {
                AppendToChain(dependentsFirst, dependentsLast, record);
                ++dependentCount;
            }
            record = next;
        }

        if (dependentsFirst != nullptr)
        {
            PushJobs(dependentsFirst, dependentsLast, dependentCount);
            WakeWorkersForWork(dependentCount);
        }
        while (waiters != nullptr)
        {
            JobInfo* const next = GetNextJob(waiters);
            RecycleJobRecord(waiters);
            waiters = next;
        }
        // Without a queue reference left the record is ours to recycle; otherwise
        // the thread that drops the reference recycles it.
        if (result == 0)
            s_GroupPool->Push(group->poolNode);
    }

    RecycleJobRecord(job);
    return completed;
}

int32_t JobQueue::StartGroup(JobGroup* group, JobInfo* chain, const uint64_t tag, const int32_t decrement,
                             const bool runFirst)
{
    AtomicWord128 expected = {chain, tag};
    if (CompareAndSwap128(&group->state, expected, AtomicWord128{nullptr, RunningTagOf(tag)}))
    {
        JobInfo* const last = group->lastJob;
        if (IsRealDependency(group->dependency))
        {
            ScheduleAfterDependency(group, chain, last);
        }
        else if (runFirst)
        {
            JobInfo* const rest = GetNextJob(chain);
            if (rest != nullptr)
                PushJobs(rest, last, 0);
            SetNextJob(chain, nullptr);
            ExecuteJob(chain, CompletedTagOf(tag), decrement);
            return rest == nullptr ? 1 : -1;
        }
        else
        {
            PushJobs(chain, last, 0);
        }
    }
    if ((decrement & kJobQueueReference) != 0)
        DropQueueReference(group);
    return 0;
}

void JobQueue::DropQueueReference(JobGroup* group)
{
    const uint32_t result = static_cast<uint32_t>(group->count.fetch_add(kJobQueueReference)) + 0x80000000u;
    if (result != 0)
        return;
    // The jobs are done; wait until the completing thread has set the final tag.
    int spins = 0;
    while (IsRunningTag(LoadGroupTag(group)))
        BackOff(spins);
    s_GroupPool->Push(group->poolNode);
}

// Attaches a job chain to a running group's list; fails once the group has
// left the running tag (version - 1).
static bool AttachToRunningGroup(JobGroup* group, const int32_t version, JobInfo* first, JobInfo* last)
{
    AtomicWord128 state = AtomicLoad128(&group->state);
    for (;;)
    {
        if (!TagIs(state.counter, version, kJobGroupRunning))
            return false;
        SetNextJob(last, static_cast<JobInfo*>(state.pointer));
        if (CompareAndSwap128(&group->state, state, AtomicWord128{first, state.counter}))
            return true;
    }
}

void JobQueue::ScheduleAfterDependency(JobGroup* group, JobInfo* first, JobInfo* last)
{
    JobGroup* dependency = group->dependency;
    int32_t version = group->dependencyVersion;
    for (;;)
    {
        if (!IsRealDependency(dependency))
        {
            PushJobs(first, last, 0);
            return;
        }

        AtomicWord128 state = AtomicLoad128(&dependency->state);
        if (TagIs(state.counter, version, kJobGroupScheduled))
        {
            JobInfo* const dependencyChain = static_cast<JobInfo*>(state.pointer);
            const bool startable = dependencyChain != nullptr &&
                                   dependency->scheduleType.load(std::memory_order_relaxed) != kJobScheduleMainThread;
            AtomicWord128 expected = state;
            if (startable &&
                CompareAndSwap128(&dependency->state, expected, AtomicWord128{nullptr, RunningTagOf(state.counter)}))
            {
                // The dependency's jobs are ours now: ours wait on its list, and
                // its own jobs are released after its own dependency.
                JobInfo* const dependencyLast = dependency->lastJob;
                AttachToRunningGroup(dependency, version, first, last);
                first = dependencyChain;
                last = dependencyLast;
                JobGroup* const next = dependency->dependency;
                version = dependency->dependencyVersion;
                dependency = next;
                continue;
            }
            if (!AttachToRunningGroup(dependency, version, first, last))
                PushJobs(first, last, 0);
            return;
        }
        if (TagIs(state.counter, version, kJobGroupRunning) && AttachToRunningGroup(dependency, version, first, last))
            return;
        PushJobs(first, last, 0);
        return;
    }
}

void JobQueue::WaitForDependency(JobGroup* group)
{
    JobGroup* const dependency = group->dependency;
    const int32_t version = group->dependencyVersion;

    AtomicWord128 state = AtomicLoad128(&dependency->state);
    const bool mainThreadGroup = dependency->scheduleType.load(std::memory_order_relaxed) == kJobScheduleMainThread;
    if (TagIs(state.counter, version, kJobGroupScheduled) && state.pointer != nullptr && !mainThreadGroup)
    {
        if (StartGroup(dependency, static_cast<JobInfo*>(state.pointer), state.counter, 1, true) > 0)
            return;
    }

    const bool isMainThread = Thread::CurrentThreadIsMainThread();
    int spins = 0;
    while (!IsGroupDone(dependency, version))
    {
        if (mainThreadGroup && isMainThread && ExecuteOneMainThreadGroup())
            continue;
        if (ExecuteOneJob())
            continue;
        BackOff(spins);
    }
}

bool JobQueue::AddWaiter(JobGroup* group, const int32_t version, JobInfo* waiter)
{
    if (AttachToRunningGroup(group, version, waiter, waiter))
        return true;
    RecycleJobRecord(waiter);
    return false;
}

bool JobQueue::ExecuteOneJob()
{
    AtomicNode* const node = m_JobStack->Pop();
    if (node == nullptr)
        return false;
    JobInfo* const job = AsJob(node);
    // A released job's group is running; it completes at the next tag.
    ExecuteJob(job, CompletedTagOfRunning(LoadGroupTag(job->group)), 1);
    return true;
}

bool JobQueue::ExpandOneGroup(const bool runFirst)
{
    AtomicNode* const node = m_GroupQueue->Dequeue();
    if (node == nullptr)
        return false;
    JobGroup* const group = static_cast<JobGroup*>(node->GetData(0));
    group->poolNode = node;

    const AtomicWord128 state = AtomicLoad128(&group->state);
    if (state.pointer != nullptr && !IsRunningTag(state.counter))
        StartGroup(group, static_cast<JobInfo*>(state.pointer), state.counter, static_cast<int32_t>(0x80000001u),
                   runFirst);
    else
        DropQueueReference(group);
    return true;
}

bool JobQueue::ExecuteOneQueuedJob()
{
    return ExecuteOneJob() || ExpandOneGroup(true);
}

bool JobQueue::ExecuteOneMainThreadGroup()
{
    AtomicNode* const node = m_MainThreadGroupQueue->Dequeue();
    if (node == nullptr)
        return false;
    JobGroup* const group = static_cast<JobGroup*>(node->GetData(0));
    group->poolNode = node;

    // The tag stays at rest while the main thread runs the group.
    AtomicWord128 state = AtomicLoad128(&group->state);
    while (!CompareAndSwap128(&group->state, state, AtomicWord128{nullptr, state.counter}))
    {
    }
    JobInfo* job = static_cast<JobInfo*>(state.pointer);
    int32_t jobCount = 0;
    for (JobInfo* counted = job; counted != nullptr; counted = GetNextJob(counted))
        ++jobCount;
    m_PendingJobCount.fetch_add(jobCount);

    while (job != nullptr)
    {
        JobInfo* const next = GetNextJob(job);
        const int32_t decrement = next == nullptr ? static_cast<int32_t>(0x80000001u) : 1;
        ExecuteJob(job, CompletedTagOf(state.counter), decrement);
        job = next;
    }
    return true;
}

bool JobQueue::WaitOnGroupRunning(JobGroup* group, const int32_t version, const bool helpMainThreadQueue)
{
    const bool isMainThread = Thread::CurrentThreadIsMainThread();
    int spins = 0;
    int joinSpins = 0;
    while (TagIs(LoadGroupTag(group), version, kJobGroupRunning))
    {
        if (isMainThread && helpMainThreadQueue && ExecuteOneMainThreadGroup())
            continue;
        if (ExecuteOneJob())
            continue;
        // Only the main thread sleeps, and only while workers exist to finish
        // the group: without workers the waiting threads are the ones running it.
        // It spins a while first, with more than one processor: the last jobs of
        // a pass usually end sooner than a wake-up from sleep takes. The spin is
        // the join's own and takes no polling slot: a join waits on jobs already
        // running, while pollers only wait for work to appear.
        if (isMainThread && m_WorkerCount > 0 && m_PollSlots > 0 && joinSpins < kIdleSpinCount)
        {
            ++joinSpins;
            YieldProcessor();
            continue;
        }
        if (isMainThread && m_WorkerCount > 0)
        {
            Semaphore* const semaphore = GetWaitSemaphore();
            JobInfo* const waiter = AllocateJobRecord();
            waiter->function.job = &WaiterMarker;
            waiter->userData = semaphore;
            waiter->index = 0;
            waiter->group = nullptr;
            if (AddWaiter(group, version, waiter))
                semaphore->WaitForSignal();
            continue;
        }
        BackOff(spins);
    }
    return true;
}

void JobQueue::WaitForJobGroup(JobGroup* group, const int32_t version, const bool helpMainThreadQueue)
{
    if (group != nullptr)
    {
        const AtomicWord128 state = AtomicLoad128(&group->state);
        const bool mainThreadGroup = group->scheduleType.load(std::memory_order_relaxed) == kJobScheduleMainThread;
        bool done = false;
        if (TagIs(state.counter, version, kJobGroupScheduled) && !mainThreadGroup && state.pointer != nullptr)
            done = StartGroup(group, static_cast<JobInfo*>(state.pointer), state.counter, 1, true) > 0;

        if (!done && mainThreadGroup)
        {
            const bool isMainThread = Thread::CurrentThreadIsMainThread();
            int spins = 0;
            while (!IsGroupDone(group, version))
            {
                if (isMainThread ? ExecuteOneMainThreadGroup() : ExecuteOneJob())
                    continue;
                BackOff(spins);
            }
        }
        if (!done)
            WaitOnGroupRunning(group, version, helpMainThreadQueue);
    }

    // Without workers, queued work advances only through the threads that wait.
    if (m_WorkerCount == 0)
        ExpandOneGroup(false);
}

void JobQueue::SetThreadPriority(const int32_t priority)
{
    for (uint32_t i = 0; i < m_WorkerCount && m_Workers != nullptr; ++i)
        m_Workers[i].SetPriority(priority);
}

void* JobQueue::WorkLoopEntry(void* queue)
{
    static_cast<JobQueue*>(queue)->WorkLoop();
    return nullptr;
}

void JobQueue::WorkLoop()
{
    t_JobThreadSlot = 1 + m_StartedWorkerCount.fetch_add(1, std::memory_order_relaxed);
    m_ActiveWorkerCount.fetch_add(1);
    while (m_QuitMode.load() != kQuitImmediately)
    {
        if (ExecuteOneJob() || ExpandOneGroup(true))
            continue;
        if (m_QuitMode.load() == kQuitWhenIdle)
            break;
        // A short spin first: work scheduled meanwhile (the next pass of a frame)
        // finds this worker awake, and the scheduling thread wakes no one for it.
        // Empty polls only read.
        if (PollForWork())
            continue;
        if (m_PendingJobCount.load() < m_ActiveWorkerCount.load())
        {
            m_ActiveWorkerCount.fetch_sub(1);
            WaitForWorkerSignal();
            m_ActiveWorkerCount.fetch_add(1);
        }
        else
        {
            Thread::Sleep(0);
        }
    }
    m_ActiveWorkerCount.fetch_sub(1);
}

void JobQueue::SignalWorkers(const int32_t count)
{
    if (count <= 0 || m_WorkerCount == 0)
        return;
    // The compare-and-swap below is a full barrier.
    int32_t previous = m_WorkerSemaphoreCount.load();
    int32_t desired;
    do
    {
        desired = std::min(previous + count, m_WorkerSemaphoreMaximum);
        if (desired == previous)
            return;
    } while (!m_WorkerSemaphoreCount.compare_exchange_weak(previous, desired));

    // One signal per sleeping worker the new count passes.
    if (previous < 0)
        m_WorkerSemaphore->Signal(std::min(desired, 0) - previous);
}

void JobQueue::WaitForWorkerSignal()
{
    int32_t previous = m_WorkerSemaphoreCount.load();
    while (!m_WorkerSemaphoreCount.compare_exchange_weak(previous, previous > -2147483647 ? previous - 1 : previous))
    {
    }
    if (previous <= 0)
        m_WorkerSemaphore->WaitForSignal();
}

void JobQueue::Shutdown(const int32_t quitMode)
{
    if (m_ShutDown.exchange(true))
        return;

    m_QuitMode.store(quitMode);
    SignalWorkers(static_cast<int32_t>(m_WorkerCount));
    for (uint32_t i = 0; i < m_WorkerCount; ++i)
    {
        m_Workers[i].WaitForExit(true);
        m_Workers[i].~Thread();
    }
    FreeWithLabel(m_Workers, MemoryLabel::Thread);
    m_Workers = nullptr;
    m_WorkerCount = 0;

    // Everything still queued runs here, so that every fence handed out completes.
    for (;;)
    {
        if (ExecuteOneJob() || ExpandOneGroup(true) || ExecuteOneMainThreadGroup())
            continue;
        break;
    }

    s_GroupPool->Push(m_Sentinel->poolNode);
    m_Sentinel = nullptr;
    DestroyAtomicStack(m_JobStack);
    DestroyAtomicQueue(m_GroupQueue);
    DestroyAtomicQueue(m_MainThreadGroupQueue);
    m_JobStack = nullptr;
    m_GroupQueue = nullptr;
    m_MainThreadGroupQueue = nullptr;
}
