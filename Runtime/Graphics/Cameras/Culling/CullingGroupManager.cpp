/*
 * Evaluates the spheres of all registered groups for one camera, then reports the changes of the
 * groups that target it. Cull lays the groups end to end as one run of spheres, cuts the run into
 * equal blocks and lets jobs write the state bytes. It waits for the jobs before sending events,
 * because the events are built from those bytes and their handlers may destroy groups. Each group
 * stores its own index in the manager's list, which Add, Remove and RemoveAll must keep in step
 * with the list.
 */
#include "Runtime/Graphics/Cameras/Culling/CullingGroupManager.h"

#include <algorithm>
#include <new>

#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGroup.h"

namespace
{
// Null before creation and after destruction, so users of GetCullingGroupManagerPtr must test it.
CullingGroupManager* s_CullingGroupManager = nullptr;

// The fewest spheres one evaluation job takes.
constexpr int kCullingGroupMinSpheresPerJob = 256;

// Bits that combine: a group can need both evaluations, one or neither in a given cull.
enum CullingGroupEvaluation : uint8_t
{
    kEvaluateVisibility = 1,
    kEvaluateDistance = 2,
};

// One group as a cull's jobs see it.
struct CullingGroupJobGroup
{
    // The sphere, state and threshold pointers refer to the group's own data, so a group must not
    // be resized or destroyed until the jobs have finished.
    const BoundingSphere* spheres;
    uint8_t* states;
    int32_t firstSphere; // in the cull's run of all spheres
    int32_t sphereCount;
    Vector3f reference;
    const float* thresholds;
    int32_t thresholdCount;
    uint8_t evaluation;
    uint8_t cullBeyondLastBand;
};

struct CullingGroupJobData
{
    // Four floats per padded plane: six planes, for example, are padded to eight and take 32
    // floats.
    float planes[GetOptimizedPlaneCount(CullingParameters::kMaxPlanes) * 4];
    int32_t planeCount;
    dynamic_array<CullingGroupJobGroup> groups{MemoryLabel::TempJobAlloc};
    int32_t blockSize;
    int32_t totalSpheres;
};

void EvaluateSpheres(const CullingGroupJobData& data, const CullingGroupJobGroup& group, const int begin, const int end)
{
    uint8_t* const states = group.states;
    // Distance has to come first, since it overwrites the whole byte and would erase a visibility
    // bit set earlier. Without thresholds this step is skipped and the band bits stay as they
    // were.
    if ((group.evaluation & kEvaluateDistance) != 0)
    {
        // The band is the number of thresholds below the squared distance
        // less the squared radius; the byte is rewritten, visibility cleared.
        for (int i = begin; i < end; ++i)
        {
            const BoundingSphere& sphere = group.spheres[i];
            // With a distance of 10 and a radius of 2, t is 100 - 4 = 96. Boundaries at 5 and 20
            // are stored as 25 and 400; only 25 is below 96, so the band is 1. A t equal to a
            // threshold stays in the nearer band.
            const float t = SqrMagnitude(sphere.center - group.reference) - sphere.radius * sphere.radius;
            uint8_t band = 0;
            for (int q = 0; q < group.thresholdCount; ++q)
                band = static_cast<uint8_t>(band + (t > group.thresholds[q] ? 1 : 0));
            states[i] = band;
        }
    }
    if ((group.evaluation & kEvaluateVisibility) != 0)
    {
        for (int i = begin; i < end; ++i)
        {
            if (IntersectSphereOptimizedPlanes(group.spheres[i], data.planes, data.planeCount))
                states[i] = static_cast<uint8_t>(states[i] | kCullingGroupVisible);
            else
                states[i] = static_cast<uint8_t>(states[i] & ~kCullingGroupVisible);
        }
    }
    else
    {
        // The group targets another camera, so its spheres count as invisible in this cull; only
        // the visibility bit is cleared and the band is kept.
        for (int i = begin; i < end; ++i)
            states[i] = static_cast<uint8_t>(states[i] & ~kCullingGroupVisible);
    }
    if (group.cullBeyondLastBand != 0)
    {
        for (int i = begin; i < end; ++i)
        {
            // With two thresholds the bands are 0, 1 and 2, and band 2 lies beyond the last
            // boundary. Such a sphere loses its visibility even when it is inside the planes.
            if ((states[i] & kCullingGroupBandMask) >= group.thresholdCount)
                states[i] = static_cast<uint8_t>(states[i] & ~kCullingGroupVisible);
        }
    }
}

// One block of consecutive spheres, group after group.
void CullingGroupBlockJob(void* const userData, const uint32_t blockIndex)
{
    const CullingGroupJobData& data = *static_cast<const CullingGroupJobData*>(userData);
    const int blockBegin = static_cast<int>(blockIndex) * data.blockSize;
    const int blockEnd = std::min(blockBegin + data.blockSize, data.totalSpheres);
    // The last group starting at or before the block.
    const auto first =
        std::upper_bound(data.groups.begin(), data.groups.end(), blockBegin,
                         [](const int index, const CullingGroupJobGroup& group) { return index < group.firstSphere; });
    for (auto group = first - 1; group != data.groups.end() && group->firstSphere < blockEnd; ++group)
    {
        // Positions in the run become indices within the group. In that example block 1 covers 300
        // to 599, which is 100 to 399 of the second group.
        const int begin = std::max(blockBegin, group->firstSphere) - group->firstSphere;
        const int end = std::min(blockEnd, group->firstSphere + group->sphereCount) - group->firstSphere;
        if (begin < end)
            EvaluateSpheres(data, *group, begin, end);
    }
}

void FreeCullingGroupJobData(void* const userData)
{
    CullingGroupJobData* const data = static_cast<CullingGroupJobData*>(userData);
    // The data was built with placement new, so its destructor must be called by hand to release
    // the group list before the memory goes.
    data->~CullingGroupJobData();
    FreeWithLabel(data, MemoryLabel::TempJobAlloc);
}
} // namespace

CullingGroupManager::CullingGroupManager() : m_Groups(MemoryLabel::Culling)
{
}

void CullingGroupManager::Add(CullingGroup* const group)
{
    // An index of 0 or more means the group is already registered; adding it again would give it
    // two slots but only one index.
    if (group == nullptr || group->GetManagerIndex() >= 0)
        return;
    group->SetManagerIndex(static_cast<int>(m_Groups.size()));
    m_Groups.push_back(group);
}

void CullingGroupManager::Remove(CullingGroup* const group)
{
    const int index = group != nullptr ? group->GetManagerIndex() : -1;
    // The slot must really hold this group, so a stale index cannot remove a different one.
    if (index < 0 || static_cast<size_t>(index) >= m_Groups.size() || m_Groups[static_cast<size_t>(index)] != group)
        return;
    CullingGroup* const last = m_Groups.back();
    // The last group fills the gap, which avoids shifting the list but changes its order: removing
    // A from A, B, C leaves C, B.
    m_Groups[static_cast<size_t>(index)] = last;
    last->SetManagerIndex(index);
    m_Groups.pop_back();
    // This must follow the update of the last group's index. When the group is itself the last
    // one, the other order would leave it with a valid-looking index.
    group->SetManagerIndex(-1);
}

void CullingGroupManager::Cull(const CullingParameters& parameters, const int32_t cameraInstanceID)
{
    int totalSpheres = 0;
    // Every group is counted, whichever camera it targets, because distance bands are evaluated
    // for all of them.
    for (const CullingGroup* const group : m_Groups)
        totalSpheres += group->GetBoundingSphereCount();

    if (totalSpheres > 0)
    {
        void* const memory = MallocWithLabel(sizeof(CullingGroupJobData), alignof(CullingGroupJobData),
                                             MemoryLabel::TempJobAlloc, 0, __FILE__, __LINE__);
        CullingGroupJobData* const data = new (memory) CullingGroupJobData();
        std::copy(parameters.optimizedPlanes, parameters.optimizedPlanes + parameters.optimizedPlaneCount * 4,
                  data->planes);
        data->planeCount = parameters.optimizedPlaneCount;
        data->totalSpheres = totalSpheres;
        data->groups.reserve(m_Groups.size());
        int firstSphere = 0;
        for (CullingGroup* const group : m_Groups)
        {
            const int count = group->GetBoundingSphereCount();
            // Empty groups get no record, so the start positions strictly increase, as the search
            // in the block job expects.
            if (count == 0)
                continue;
            CullingGroupJobGroup& record = data->groups.push_back();
            record.spheres = group->GetBoundingSpheres();
            record.states = group->GetStates();
            record.firstSphere = firstSphere;
            record.sphereCount = count;
            // Resolved here on the calling thread, so the jobs read a plain copy and never look up
            // a transform.
            record.reference = group->GetReferencePosition();
            record.thresholds = group->GetThresholds();
            record.thresholdCount = group->GetThresholdCount();
            record.evaluation =
                static_cast<uint8_t>((group->GetTargetCamera() == cameraInstanceID ? kEvaluateVisibility : 0) |
                                     (record.thresholdCount > 0 ? kEvaluateDistance : 0));
            record.cullBeyondLastBand = group->GetKeepVisibleBeyondLastBand() ? 0 : 1;
            firstSphere += count;
        }

        BlockRange ranges[kMaxBlockRanges];
        const int jobCount = ConfigureBlockRangesWithMinIndices(ranges, totalSpheres, kCullingGroupMinSpheresPerJob);
        // Only the returned job count is used; the blocks are sized here, rounded up. For 1000
        // spheres and 3 jobs the size is 334, giving two blocks of 334 and a last one of 332.
        data->blockSize = (totalSpheres + jobCount - 1) / jobCount;
        const uint32_t blockCount = static_cast<uint32_t>((totalSpheres + data->blockSize - 1) / data->blockSize);
        if (JobQueueExists())
        {
            JobFence fence;
            // The cleanup function passed here frees the data, so it must not be touched after
            // scheduling.
            ScheduleJobForEach(fence, &CullingGroupBlockJob, data, blockCount, &FreeCullingGroupJobData);
            SyncJobFence(fence);
        }
        else
        {
            for (uint32_t block = 0; block < blockCount; ++block)
                CullingGroupBlockJob(data, block);
            // No job system runs the cleanup on this path, so the data is freed by hand.
            FreeCullingGroupJobData(data);
        }
    }

    // Scripts may dispose groups while their events arrive: copies.
    dynamic_array<CullingGroup*> targets(MemoryLabel::TempAlloc);
    // This also runs when there are no spheres at all, so the groups of this camera still get
    // their batches, which are then empty.
    for (CullingGroup* const group : m_Groups)
    {
        if (group->GetTargetCamera() == cameraInstanceID)
            targets.push_back(group);
    }
    for (CullingGroup* const group : targets)
    {
        // A group disposed by an earlier group's events is gone.
        if (std::find(m_Groups.begin(), m_Groups.end(), group) == m_Groups.end())
            continue;
        group->SendVisibleChanges();
        // The first batch may have made the script dispose this very group, hence the second look.
        if (std::find(m_Groups.begin(), m_Groups.end(), group) != m_Groups.end())
            group->SendOtherChanges();
    }
}

void CullingGroupManager::RemoveAll()
{
    // With the index at -1, a group destroyed later does not try to leave a manager.
    for (CullingGroup* const group : m_Groups)
        group->SetManagerIndex(-1);
    m_Groups.clear();
}

CullingGroupManager* GetCullingGroupManagerPtr()
{
    return s_CullingGroupManager;
}

void CreateCullingGroupManager()
{
    if (s_CullingGroupManager == nullptr)
        s_CullingGroupManager = NewWithLabel<CullingGroupManager>(MemoryLabel::Culling);
}

void DestroyCullingGroupManager()
{
    CullingGroupManager* const manager = s_CullingGroupManager;
    if (manager == nullptr)
        return;
    // The groups still registered belong to scripts, which may dispose them
    // later: they only leave the manager.
    manager->RemoveAll();
    s_CullingGroupManager = nullptr;
    DeleteWithLabel(manager, MemoryLabel::Culling);
}

CullingGroup* CreateCullingGroup(const uint32_t managedHandle)
{
    CullingGroup* const group = NewWithLabel<CullingGroup>(MemoryLabel::Culling, managedHandle);
    // Without a manager the group is still created but stays unregistered, with its index at -1,
    // and no cull evaluates it.
    if (group != nullptr && s_CullingGroupManager != nullptr)
        s_CullingGroupManager->Add(group);
    return group;
}

void DestroyCullingGroup(CullingGroup* const group)
{
    DeleteWithLabel(group, MemoryLabel::Culling);
}
