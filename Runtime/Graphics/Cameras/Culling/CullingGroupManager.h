#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class CullingGroup;
struct CullingParameters;

// The live culling groups, evaluated together at every camera cull. Main
// thread only.
class CullingGroupManager
{
public:
    CullingGroupManager();
    CullingGroupManager(const CullingGroupManager&) = delete;
    CullingGroupManager& operator=(const CullingGroupManager&) = delete;

    void Add(CullingGroup* group);
    // The last group moves into the freed slot.
    void Remove(CullingGroup* group);
    void RemoveAll();
    size_t GetGroupCount() const { return m_Groups.size(); }

    // Evaluates every group's spheres on jobs for this camera's cull (groups
    // of other cameras only lose their visibility), waits for the jobs, then
    // sends the changes of the groups that target the camera.
    void Cull(const CullingParameters& parameters, int32_t cameraInstanceID);

private:
    dynamic_array<CullingGroup*> m_Groups;
};

// Null outside start-up and clean-up.
CullingGroupManager* GetCullingGroupManagerPtr();
void CreateCullingGroupManager();
// Groups still registered stay their owners'.
void DestroyCullingGroupManager();

// A group for the managed object behind the handle, registered; freed with
// DestroyCullingGroup.
CullingGroup* CreateCullingGroup(uint32_t managedHandle);
void DestroyCullingGroup(CullingGroup* group);
