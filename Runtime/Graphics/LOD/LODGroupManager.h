#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3f.h"

class Camera;
class Renderer;

// Fade parameter codes of a LOD level (bit patterns of the level's fade word).
constexpr uint32_t kLODFadeWholeLevel = 0x80000000u;    // -0.0: fade across the whole level
constexpr uint32_t kLODFadeCrossFade = 0x80000001u;     // timed cross-fade to the next level
constexpr uint32_t kLODFadeCrossFadeBoth = 0x80000003u; // also times the change from the previous level
constexpr int kMaxLODLevels = 8;

// One LOD group as the manager evaluates it (104 bytes).
struct LODGroupRecord
{
    Vector3f worldReferencePoint; // distance origin for perspective cameras
    float lod0FadeLower;          // lower bound of LOD 0's in-level fade
    float cullingLimit;           // metric at or above it: beyond the last level
    int32_t levelCount;           // 0..8
    float limits[kMaxLODLevels];  // upper metric limit per level, increasing
    float fades[kMaxLODLevels];   // fade parameter per level (see the codes above)
    float reserved0[2];
    int32_t forcedMask; // non-zero: the group's mask, fade 0
    float reserved1;
};
static_assert(sizeof(LODGroupRecord) == 104, "LOD group records are 26 words");

// What a camera's cull needs from the camera for LOD selection.
struct LODCullingParameters
{
    bool orthographic;
    Vector3f position;
    float fieldOfView; // degrees
    float orthographicSize;
};

// One camera's LOD selection: a visible-level mask and a fade per group.
struct LODCameraData
{
    const Camera* camera;
    double lastRefresh; // seconds on the manager's clock
    dynamic_array<uint8_t> masks;
    dynamic_array<float> fades;
};

struct LODMasks
{
    const uint8_t* masks;
    const float* fades;
    size_t count;
};

using LODClockFunction = double (*)();

// Process-wide LOD state: the group records (index 0 is the null group) and
// every culling camera's selection. Main thread only.
class LODGroupManager
{
public:
    // clock: seconds since start-up (injectable for tests).
    explicit LODGroupManager(LODClockFunction clock = nullptr);
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    // Selection for this camera, refreshed at most once per millisecond;
    // deltaTime advances timed cross-fades. The arrays stay valid until the
    // next call for any camera or a change of the groups.
    LODMasks CalculateLODMasks(const LODCullingParameters& parameters, const Camera* camera, float deltaTime);
    // Drops the state of cameras not refreshed for longer than the fade duration.
    void GarbageCollectCameraData();
    void RemoveCamera(const Camera* camera);

    // Group records. Cameras' arrays follow the count at their next cull,
    // new entries starting at zero.
    int AddLODGroup(const LODGroupRecord& record);
    void SetLODGroup(int index, const LODGroupRecord& record);
    size_t GetLODGroupCount() const { return m_Groups.size(); }

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }
    float GetFadeDuration() const { return m_FadeDuration; }
    size_t GetCameraStateCount() const { return m_CameraStates.size(); }
    int GetHandleIndex() const { return m_HandleIndex; }
    void SetHandleIndex(int index) { m_HandleIndex = index; }

private:
    void ComputeCameraLODs(const LODCullingParameters& parameters, LODCameraData& data, float deltaTime) const;
    double Now() const;

    int m_HandleIndex;
    dynamic_array<LODGroupRecord> m_Groups;
    float m_LODBias;
    int m_MaximumLODLevel;
    float m_FadeDuration;
    dynamic_array<LODCameraData*> m_CameraStates;
    LODClockFunction m_Clock;
};

// Evaluates one group record for the metric; mask and fade hold the previous
// refresh's values on entry.
void CalculateLODGroupMask(const LODGroupRecord& record, int maximumLevel, uint32_t startMask, float metric,
                           float fadeStep, uint8_t& mask, float& fade);

// The fade a renderer draws with: 0 outside any fade, -f for an in-level fade
// f, else its share of a two-level cross-fade (never exactly 0.5).
float GetLODFade(size_t groupIndex, uint8_t rendererMask, const uint8_t* masks, const float* fades);

// What renderers point to: the renderers of each level of one group (by
// instance ID), the group's index in the manager and a renderer cache.
class LODGroup
{
public:
    LODGroup();

    void SetGroupIndex(int index) { m_GroupIndex = index; }
    int GetGroupIndex() const { return m_GroupIndex; }
    // Level level (0..7) lists these renderers.
    void SetLODRenderers(int level, const int32_t* instanceIDs, size_t count);
    size_t GetLODCount() const { return m_LevelCount; }

    void AddCachedRenderer(Renderer* renderer);
    void RemoveCachedRenderer(Renderer* renderer);
    size_t GetCachedRendererCount() const { return m_CachedRenderers.size(); }

    // The group index and the levels listing the renderer (bit i: level i).
    void GetRendererLODInfo(int32_t rendererInstanceID, int& groupIndex, uint8_t& rendererMask) const;

private:
    dynamic_array<int32_t> m_LevelRenderers[kMaxLODLevels];
    size_t m_LevelCount;
    int m_GroupIndex;
    dynamic_array<Renderer*> m_CachedRenderers;
};

// The process-wide manager (null outside start-up and clean-up).
LODGroupManager* GetLODGroupManager();
// Registers the manager's creation at start-up and destruction at clean-up.
void RegisterLODGroupManagerInitCleanup();

// Fills managers with one slot per LOD handle, the manager in slot 0 (new
// slots null).
void CollectLODGroupManagers(const Camera* camera, dynamic_array<LODGroupManager*>& managers, int flags);
