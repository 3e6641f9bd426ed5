/*
 * Keeps one group's spheres, state bytes and squared distance thresholds, and reports state
 * changes in batches. A cull writes the current states through GetStates; SendVisibleChanges and
 * then SendOtherChanges compare them with the previously reported states and pass the differences
 * to the installed services. The services are shared by all groups, and each entry is tested for
 * null before use.
 */
#include "Runtime/Graphics/Cameras/Culling/CullingGroup.h"

#include <algorithm>

#include "Runtime/Graphics/Cameras/Culling/CullingGroupManager.h"

namespace
{
CullingGroupServices s_Services{};
} // namespace

void SetCullingGroupServices(const CullingGroupServices& services)
{
    s_Services = services;
}

const CullingGroupServices& GetCullingGroupServices()
{
    return s_Services;
}

CullingGroup::CullingGroup(const uint32_t managedHandle)
    : m_ManagedHandle(managedHandle), m_ManagerIndex(-1), m_TargetCamera(0), m_Spheres(nullptr), m_SphereCapacity(0),
      m_SphereCount(0), m_States(MemoryLabel::Culling), m_PreviousStates(MemoryLabel::Culling),
      m_ReferencePoint(0.0f, 0.0f, 0.0f), m_ReferenceTransform(0), m_Thresholds(MemoryLabel::Culling),
      m_KeepVisibleBeyondLastBand(true)
{
}

CullingGroup::~CullingGroup()
{
    // Leaving the manager comes first, so that no later cull finds this group. The index is -1
    // when the group was never added or the manager has already let it go.
    if (m_ManagerIndex >= 0)
    {
        if (CullingGroupManager* const manager = GetCullingGroupManagerPtr())
            manager->Remove(this);
    }
    if (m_ManagedHandle != 0 && s_Services.releaseHandle != nullptr)
        s_Services.releaseHandle(m_ManagedHandle);
}

void CullingGroup::SetBoundingSpheres(const BoundingSphere* const spheres, const int capacity)
{
    m_Spheres = spheres;
    m_SphereCapacity = spheres != nullptr ? std::max(capacity, 0) : 0;
    // The count can only shrink here: after a change from 100 to 50 spheres, a count of 80 becomes
    // 50, while a larger capacity leaves it alone.
    m_SphereCount = std::min(m_SphereCount, m_SphereCapacity);
    m_States.resize_initialized(static_cast<size_t>(m_SphereCapacity), 0);
    std::fill(m_States.begin(), m_States.end(), uint8_t(0));
    m_PreviousStates.resize_initialized(static_cast<size_t>(m_SphereCapacity), 0);
    // With both arrays at 0, the new spheres start without a pending change.
    std::fill(m_PreviousStates.begin(), m_PreviousStates.end(), uint8_t(0));
}

void CullingGroup::SetBoundingSphereCount(const int count)
{
    m_SphereCount = std::clamp(count, 0, m_SphereCapacity);
}

Vector3f CullingGroup::GetReferencePosition() const
{
    // The service writes into a copy, so a failed lookup cannot disturb the stored point returned
    // below.
    Vector3f position = m_ReferencePoint;
    if (m_ReferenceTransform != 0 && s_Services.getTransformPosition != nullptr &&
        s_Services.getTransformPosition(m_ReferenceTransform, position))
        return position;
    return m_ReferencePoint;
}

void CullingGroup::SetBoundingDistances(const float* const distances, int count)
{
    // With 127 thresholds the highest band is 127, the largest value that fits in the seven band
    // bits.
    count = distances != nullptr ? std::clamp(count, 0, static_cast<int>(kCullingGroupBandMask)) : 0;
    m_Thresholds.resize_uninitialized(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m_Thresholds[static_cast<size_t>(i)] = distances[i] * distances[i];
}

// Changes the predicate rejects keep their old previous state, so a later call still finds them.
// That is how SendOtherChanges picks up what SendVisibleChanges left.
template <class Predicate>
void CullingGroup::SendChanges(const Predicate& wanted)
{
    dynamic_array<CullingGroupEvent> events(MemoryLabel::TempAlloc);
    for (int i = 0; i < m_SphereCount; ++i)
    {
        const size_t index = static_cast<size_t>(i);
        const uint8_t state = m_States[index];
        if (state == m_PreviousStates[index] || !wanted(state))
            continue;
        events.push_back(CullingGroupEvent{i, m_PreviousStates[index], state, {0, 0}});
        m_PreviousStates[index] = state;
    }
    // The handler may destroy this group, so no member may be touched after this call; the event
    // list is a local for the same reason.
    if (s_Services.sendEvents != nullptr)
        s_Services.sendEvents(*this, events.data(), static_cast<int>(events.size()));
}

void CullingGroup::SendVisibleChanges()
{
    SendChanges([](const uint8_t state) { return (state & kCullingGroupVisible) != 0; });
}

void CullingGroup::SendOtherChanges()
{
    SendChanges([](const uint8_t) { return true; });
}
