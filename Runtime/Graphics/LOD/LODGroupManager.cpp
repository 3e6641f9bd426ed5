/*
 * Chooses, for each camera, the visible detail levels of every LOD group and the progress of their
 * fades. CalculateLODMasks finds or creates the camera's state, ComputeCameraLODs turns distance
 * or orthographic size into a metric, and CalculateLODGroupMask compares it with the group's
 * limits. The previous mask and fade are also inputs, because timed fades continue from them.
 * GetLODFade combines the result with a renderer's level mask, which LODGroup provides.
 * Init/cleanup callbacks own the single manager, and the quality settings feed its bias and
 * maximum level.
 */
#include "Runtime/Graphics/LOD/LODGroupManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Handles/HandleAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
LODGroupManager* gLODGroupManager = nullptr;
HandleAllocator* gLODHandleAllocator = nullptr;

// In seconds. A second cull of the same camera within this time reuses its masks, so timed fades
// are not advanced twice.
constexpr double kLODRefreshInterval = 0.001;

// The fade codes must be compared as bits: -0.0 equals 0.0 as a float, and the timed codes are
// tiny negative numbers.
uint32_t LODFadeBits(const float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

bool IsTimedLODFade(const uint32_t bits)
{
    return bits == kLODFadeCrossFade || bits == kLODFadeCrossFadeBoth;
}

// Timed cross-fade between level bit m and its neighbours; false when the
// previous mask starts no fade (the caller then shows the level alone).
bool CalculateAnimatedCrossFade(const uint32_t code, const uint32_t m, uint8_t& mask, float& fade, const float step)
{
    // With no time step a fade could not progress, so the caller shows the target level straight
    // away.
    if (step <= 0.0f)
        return false;
    const uint32_t previous = mask;
    // Only where a finer level exists: level 0 has none to fade from.
    if (code == kLODFadeCrossFadeBoth && (m >> 1) != 0)
    {
        // In a two-level mask the fade is the finer level's share. Moving from level 0 to level 1
        // (m = 2, previous mask 1) gives mask 3 with fade 1, which then falls to 0.
        if (previous == (m >> 1))
        {
            mask = uint8_t(m | (m >> 1));
            fade = 1.0f;
            return true;
        }
        if (previous == (m | (m >> 1)))
        {
            fade -= step;
            if (fade <= 0.0f)
            {
                mask = uint8_t(m);
                fade = 0.0f;
            }
            return true;
        }
    }
    // The opposite direction, from the coarser neighbour: for m = 2 and previous mask 4 the mask
    // becomes 6 and the fade rises from 0 to 1.
    if (previous == ((2 * m) & 0xFF))
    {
        mask = uint8_t(m | (2 * m));
        fade = 0.0f;
        return true;
    }
    if (previous == ((m | (2 * m)) & 0xFF))
    {
        fade += step;
        if (fade >= 1.0f)
        {
            mask = uint8_t(m);
            // The fade returns to 0 with the single-level mask, because GetLODFade would read any
            // other value there as an in-level fade.
            fade = 0.0f;
        }
        return true;
    }
    return false;
}

// The quality level in force sets the bias and the maximum level.
void ApplyLODQualitySettings(const float bias, const int maximumLevel)
{
    if (gLODGroupManager == nullptr)
        return;
    gLODGroupManager->SetLODBias(bias);
    gLODGroupManager->SetMaximumLODLevel(maximumLevel);
}

void InstallLODQualityHook(void (*const hook)(float, int))
{
    QualityApplyHooks hooks = GetQualityApplyHooks();
    hooks.setLODSettings = hook;
    SetQualityApplyHooks(hooks);
}

void CreateLODGroupManager(void*)
{
    gLODHandleAllocator = NewWithLabel<HandleAllocator>(MemoryLabel::Renderer, MemoryLabel::Renderer);
    gLODGroupManager = NewWithLabel<LODGroupManager>(MemoryLabel::Renderer);
    // The manager stores the allocated index less one; DestroyLODGroupManager adds the one back
    // before freeing it.
    if (gLODGroupManager != nullptr && gLODHandleAllocator != nullptr)
        gLODGroupManager->SetHandleIndex(int(gLODHandleAllocator->AllocateIndex()) - 1);
    InstallLODQualityHook(&ApplyLODQualitySettings);
}

void DestroyLODGroupManager(void*)
{
    // The hook goes first, so no quality change is sent to a manager being destroyed. The index is
    // freed while both objects still exist.
    InstallLODQualityHook(nullptr);
    if (gLODGroupManager != nullptr && gLODHandleAllocator != nullptr)
        gLODHandleAllocator->FreeIndex(uint32_t(gLODGroupManager->GetHandleIndex() + 1));
    DeleteWithLabel(gLODGroupManager, MemoryLabel::Renderer);
    gLODGroupManager = nullptr;
    DeleteWithLabel(gLODHandleAllocator, MemoryLabel::Renderer);
    gLODHandleAllocator = nullptr;
}
} // namespace

// ---------------------------------------------------------------------------
// LODGroupManager

LODGroupManager::LODGroupManager(const LODClockFunction clock)
    : m_HandleIndex(0), m_Groups(MemoryLabel::Renderer), m_LODBias(1.0f), m_MaximumLODLevel(0), m_FadeDuration(0.5f),
      m_CameraStates(MemoryLabel::Renderer), m_Clock(clock)
{
    // Index 0 is the null group, never evaluated.
    LODGroupRecord null;
    // This entry makes the first real group index 1, which is why SetLODGroup refuses 0 and the
    // evaluation loop starts at 1.
    std::memset(&null, 0, sizeof(null));
    m_Groups.push_back(null);
}

LODGroupManager::~LODGroupManager()
{
    for (LODCameraData* data : m_CameraStates)
        DeleteWithLabel(data, MemoryLabel::Renderer);
}

double LODGroupManager::Now() const
{
    return m_Clock != nullptr ? m_Clock() : GetTimeSinceStartup();
}

int LODGroupManager::AddLODGroup(const LODGroupRecord& record)
{
    m_Groups.push_back(record);
    return int(m_Groups.size() - 1);
}

void LODGroupManager::SetLODGroup(const int index, const LODGroupRecord& record)
{
    if (index > 0 && size_t(index) < m_Groups.size())
        m_Groups[size_t(index)] = record;
}

LODMasks LODGroupManager::CalculateLODMasks(const LODCullingParameters& parameters, const Camera* const camera,
                                            const float deltaTime)
{
    LODCameraData* data = nullptr;
    for (LODCameraData* state : m_CameraStates)
    {
        if (state->camera == camera)
        {
            data = state;
            break;
        }
    }
    const size_t count = m_Groups.size();
    if (data == nullptr)
    {
        data = NewWithLabel<LODCameraData>(MemoryLabel::Renderer);
        data->camera = camera;
        // A new state refreshes at once.
        data->lastRefresh = -std::numeric_limits<double>::infinity();
        data->masks.set_memory_label(MemoryLabel::Renderer);
        data->fades.set_memory_label(MemoryLabel::Renderer);
        m_CameraStates.push_back(data);
    }
    // The arrays follow the group count; new groups start with no level and
    // no fade.
    data->masks.resize_initialized(count, uint8_t(0));
    data->fades.resize_initialized(count, 0.0f);

    const double now = Now();
    if (now - data->lastRefresh > kLODRefreshInterval)
    {
        data->lastRefresh = now;
        ComputeCameraLODs(parameters, *data, deltaTime);
    }
    return {data->masks.data(), data->fades.data(), count};
}

void LODGroupManager::ComputeCameraLODs(const LODCullingParameters& parameters, LODCameraData& data,
                                        const float deltaTime) const
{
    data.fades[0] = 0.0f;
    float size;
    if (parameters.orthographic)
        size = 2.0f * parameters.orthographicSize;
    else
        size = 2.0f * std::tan(parameters.fieldOfView / 360.0f * 2.0f * 3.14159265358979f * 0.5f);
    // A larger bias shrinks the metric and so keeps finer levels for longer; a bias of 2 halves
    // it.
    size /= m_LODBias;
    // The bit of the finest level allowed: a maximum level of 2 gives 4, and a negative one counts
    // as 0.
    const uint32_t startMask = m_MaximumLODLevel > 7 ? 128u : (1u << std::max(m_MaximumLODLevel, 0));
    // The share of a timed fade covered by this refresh: 0.016 s over the 0.5 s duration is 0.032,
    // or 32 refreshes for a full fade.
    const float step = deltaTime / m_FadeDuration;
    for (size_t g = 1; g < m_Groups.size(); ++g)
    {
        const LODGroupRecord& record = m_Groups[g];
        float metric = size;
        if (!parameters.orthographic)
        {
            const Vector3f d = parameters.position - record.worldReferencePoint;
            metric = size * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        }
        CalculateLODGroupMask(record, m_MaximumLODLevel, startMask, metric, step, data.masks[g], data.fades[g]);
    }
}

void LODGroupManager::GarbageCollectCameraData()
{
    const double now = Now();
    for (size_t i = 0; i < m_CameraStates.size();)
    {
        if (now - m_CameraStates[i]->lastRefresh > double(m_FadeDuration))
        {
            DeleteWithLabel(m_CameraStates[i], MemoryLabel::Renderer);
            // The last state fills the gap and i stays put, so the moved state is tested too. Only
            // pointers move; the arrays of the surviving states stay where they are.
            m_CameraStates[i] = m_CameraStates.back();
            m_CameraStates.pop_back();
        }
        else
        {
            ++i;
        }
    }
}

void LODGroupManager::RemoveCamera(const Camera* const camera)
{
    for (size_t i = 0; i < m_CameraStates.size(); ++i)
    {
        if (m_CameraStates[i]->camera == camera)
        {
            DeleteWithLabel(m_CameraStates[i], MemoryLabel::Renderer);
            m_CameraStates[i] = m_CameraStates.back();
            m_CameraStates.pop_back();
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Selection

void CalculateLODGroupMask(const LODGroupRecord& record, const int maximumLevel, const uint32_t startMask,
                           const float metric, const float fadeStep, uint8_t& mask, float& fade)
{
    // A forced mask overrides distance, maximum level and any fade in progress.
    if (record.forcedMask != 0)
    {
        mask = uint8_t(record.forcedMask);
        fade = 0.0f;
        return;
    }
    const int n = std::clamp(int(record.levelCount), 0, kMaxLODLevels);
    if (maximumLevel >= n || metric >= record.cullingLimit)
    {
        const bool lastTimed = n > 0 && IsTimedLODFade(LODFadeBits(record.fades[n - 1]));
        const uint32_t beyond = 1u << n;
        // Fades out the last level over time. With three levels the mask goes from 4 to 12 with
        // fade 1, and drops to 8 once the fade is used up.
        if (lastTimed && fadeStep > 0.0f)
        {
            const uint32_t last = (beyond >> 1) & 0x7F;
            if (mask == last)
            {
                mask = uint8_t(beyond | last);
                fade = 1.0f;
                return;
            }
            if (mask == uint8_t(beyond | last))
            {
                fade -= fadeStep;
                if (fade > 0.0f)
                    return;
            }
        }
        // A timed last level keeps the bit past the end, which no level of the group uses, so that
        // a return into range can be recognised and faded in. Other groups get an empty mask.
        mask = lastTimed ? uint8_t(beyond) : uint8_t(0);
        fade = 0.0f;
        return;
    }

    uint32_t m = startMask;
    for (int i = std::max(maximumLevel, 0); i < n; ++i, m <<= 1)
    {
        const float limit = record.limits[i];
        if (metric >= limit)
            continue;
        const float parameter = record.fades[i];
        const uint32_t bits = LODFadeBits(parameter);
        if (parameter > 0.0f)
        {
            // The fade zone is the last stretch before the limit. With limit 10, parameter 2 and
            // metric 9, this level and the next are both shown at fade 0.5; at metric 8 or less
            // this level stands alone.
            if (parameter > limit - metric)
            {
                mask = uint8_t(m | (2 * m));
                fade = (limit - metric) / parameter;
            }
            else
            {
                mask = uint8_t(m);
                fade = 0.0f;
            }
        }
        else if (bits == kLODFadeWholeLevel)
        {
            // Runs from 0 to 1 across the level: between 5 and 10, metric 6 gives 0.2. It can be
            // negative when the maximum level skips finer levels, and GetLODFade turns that into
            // 0.
            const float lower = i == 0 ? record.lod0FadeLower : record.limits[i - 1];
            mask = uint8_t(m);
            fade = (metric - lower) / (limit - lower);
        }
        else if (!IsTimedLODFade(bits) || !CalculateAnimatedCrossFade(bits, m, mask, fade, fadeStep))
        {
            mask = uint8_t(m);
            fade = 0.0f;
        }
        return;
    }
    mask = 0;
    fade = 0.0f;
}

float GetLODFade(const size_t groupIndex, const uint8_t rendererMask, const uint8_t* const masks,
                 const float* const fades)
{
    if (rendererMask == 0)
        return 0.0f;
    const uint32_t mask = masks[groupIndex];
    const int bits = __builtin_popcount(mask);
    if (bits == 1)
    {
        // One visible level means an in-level fade, returned negated so that it can't be confused
        // with a cross-fade share.
        const float f = fades[groupIndex];
        return f < 0.0f ? 0.0f : -f;
    }
    // Also catches an empty mask, which must not reach __builtin_clz, and renderers that belong to
    // both levels and so need no fade.
    if (bits >= 3 || (rendererMask & mask) == mask)
        return 0.0f;
    const uint32_t highest = 1u << (31 - __builtin_clz(mask));
    const uint32_t lower = highest >> 1;
    float f = fades[groupIndex];
    // The coarser level gets the remainder: with mask 6 and fade 0.3, a level 1 renderer gets 0.3
    // and a level 2 renderer 0.7.
    if ((rendererMask & lower) == 0)
        f = 1.0f - f;
    // Keeps shares off 0, 0.5 and 1; exactly 0.5 becomes 0.4999.
    if (f > 0.5f)
        return std::clamp(f, 0.5001f, 0.9999f);
    return std::clamp(f, 0.0001f, 0.4999f);
}

// ---------------------------------------------------------------------------
// LODGroup

LODGroup::LODGroup() : m_LevelCount(0), m_GroupIndex(0), m_CachedRenderers(MemoryLabel::Renderer)
{
    for (dynamic_array<int32_t>& level : m_LevelRenderers)
        level.set_memory_label(MemoryLabel::Renderer);
}

void LODGroup::SetLODRenderers(const int level, const int32_t* const instanceIDs, const size_t count)
{
    if (level < 0 || level >= kMaxLODLevels)
        return;
    m_LevelRenderers[level].assign(instanceIDs, instanceIDs + count);
    // The count only grows. Setting level 3 first makes it 4, with levels 0 to 2 empty until they
    // are set.
    m_LevelCount = std::max(m_LevelCount, size_t(level) + 1);
}

void LODGroup::AddCachedRenderer(Renderer* const renderer)
{
    m_CachedRenderers.push_back(renderer);
}

void LODGroup::RemoveCachedRenderer(Renderer* const renderer)
{
    // Removes the first match only and keeps the order; an unknown renderer changes nothing.
    for (size_t i = 0; i < m_CachedRenderers.size(); ++i)
    {
        if (m_CachedRenderers[i] == renderer)
        {
            m_CachedRenderers.erase(m_CachedRenderers.begin() + i);
            return;
        }
    }
}

void LODGroup::GetRendererLODInfo(const int32_t rendererInstanceID, int& groupIndex, uint8_t& rendererMask) const
{
    groupIndex = m_GroupIndex;
    rendererMask = 0;
    for (size_t level = 0; level < m_LevelCount; ++level)
    {
        const dynamic_array<int32_t>& ids = m_LevelRenderers[level];
        // A renderer may be listed in several levels: levels 0 and 2 give mask 5. One listed
        // nowhere keeps mask 0, for which GetLODFade returns 0.
        if (std::find(ids.begin(), ids.end(), rendererInstanceID) != ids.end())
            rendererMask = uint8_t(rendererMask | (1u << level));
    }
}

// ---------------------------------------------------------------------------
// Process-wide manager

LODGroupManager* GetLODGroupManager()
{
    return gLODGroupManager;
}

void RegisterLODGroupManagerInitCleanup()
{
    RegisterInitCleanupCallbacks(&CreateLODGroupManager, &DestroyLODGroupManager, 0, nullptr);
}

void CollectLODGroupManagers(const Camera*, dynamic_array<LODGroupManager*>& managers, int)
{
    // The optional LOD module (other managers per handle) is not part of this
    // engine: only slot 0 is ever filled.
    const size_t slots = gLODHandleAllocator != nullptr ? gLODHandleAllocator->GetSlotCount() : 1;
    // At least one slot is made even without an allocator, so writing slot 0 is valid. That slot
    // may hold null, and callers must check for it.
    managers.resize_initialized(std::max<size_t>(slots, 1), nullptr);
    managers[0] = gLODGroupManager;
}
