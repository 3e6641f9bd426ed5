#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"

// Centre and radius, as scripts lay them out in their arrays.
using BoundingSphere = Sphere;

// State byte of a sphere: bit 7 visible, bits 0-6 its distance band.
constexpr uint8_t kCullingGroupVisible = 0x80;
constexpr uint8_t kCullingGroupBandMask = 0x7F;

// One state change as the script receives it (the managed event struct).
struct CullingGroupEvent
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;
    uint8_t unused[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "the managed event struct is 8 bytes");

class CullingGroup;

// What culling groups need of the scripting side: delivering a batch of
// events to the managed object, releasing its handle, and the world position
// of a reference transform. Installed at start-up; each entry may be null.
struct CullingGroupServices
{
    void (*sendEvents)(CullingGroup& group, const CullingGroupEvent* events, int count);
    void (*releaseHandle)(uint32_t handle);
    bool (*getTransformPosition)(int32_t transformInstanceID, Vector3f& position);
};
void SetCullingGroupServices(const CullingGroupServices& services);
const CullingGroupServices& GetCullingGroupServices();

// The native record of one script-owned culling group: spheres whose
// visibility from a target camera and whose distance band from a reference
// point are evaluated at every camera cull (CullingGroupManager::Cull).
// Main thread only; the jobs of a cull write only the state bytes.
class CullingGroup
{
public:
    // managedHandle: the GC handle of the managed object that receives the
    // events, 0 for none. The group joins no manager by itself.
    explicit CullingGroup(uint32_t managedHandle);
    // Leaves the manager when registered and releases the handle.
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    int32_t GetTargetCamera() const { return m_TargetCamera; }
    void SetTargetCamera(int32_t cameraInstanceID) { m_TargetCamera = cameraInstanceID; }
    // The spheres stay the caller's (the script's array) and must live while
    // the group uses them; capacity bounds the count. States start at 0.
    void SetBoundingSpheres(const BoundingSphere* spheres, int capacity);
    // Clamped to [0, capacity].
    void SetBoundingSphereCount(int count);
    int GetBoundingSphereCount() const { return m_SphereCount; }
    const BoundingSphere* GetBoundingSpheres() const { return m_Spheres; }
    void SetReferencePoint(const Vector3f& point) { m_ReferencePoint = point; }
    // A transform whose world position replaces the point while it exists; 0 for none.
    void SetReferenceTransform(int32_t transformInstanceID) { m_ReferenceTransform = transformInstanceID; }
    Vector3f GetReferencePosition() const;
    // Band boundaries as increasing distances; kept squared, the form the
    // evaluation compares with. At most 127 bands.
    void SetBoundingDistances(const float* distances, int count);
    int GetThresholdCount() const { return static_cast<int>(m_Thresholds.size()); }
    const float* GetThresholds() const { return m_Thresholds.data(); }
    // False: a sphere beyond the last band counts as invisible.
    void SetKeepVisibleBeyondLastBand(bool keep) { m_KeepVisibleBeyondLastBand = keep; }
    bool GetKeepVisibleBeyondLastBand() const { return m_KeepVisibleBeyondLastBand; }

    uint8_t GetState(int index) const { return m_States[static_cast<size_t>(index)]; }
    bool IsVisible(int index) const { return (GetState(index) & kCullingGroupVisible) != 0; }
    int GetDistanceBand(int index) const { return GetState(index) & kCullingGroupBandMask; }
    uint8_t* GetStates() { return m_States.data(); }

    // Collect the changes since the last report and send them as one batch
    // (even an empty one): first the spheres that are visible now, then the rest.
    void SendVisibleChanges();
    void SendOtherChanges();

    uint32_t GetManagedHandle() const { return m_ManagedHandle; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }

private:
    template <class Predicate>
    void SendChanges(const Predicate& wanted);

    uint32_t m_ManagedHandle;
    int m_ManagerIndex;
    int32_t m_TargetCamera;
    const BoundingSphere* m_Spheres;
    int m_SphereCapacity;
    int m_SphereCount;
    dynamic_array<uint8_t> m_States;
    dynamic_array<uint8_t> m_PreviousStates;
    Vector3f m_ReferencePoint;
    int32_t m_ReferenceTransform;
    dynamic_array<float> m_Thresholds;
    bool m_KeepVisibleBeyondLastBand;
};
