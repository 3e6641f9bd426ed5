#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

class WindZone;
struct AABB;

// The enabled wind zones, most recently enabled first. Created by the class's
// initialisation, emptied (not destroyed zone by zone) by its cleanup. Main
// thread only.
class WindZoneList
{
public:
    using Zones = List<WindZone>;

    // Null before initialisation and after cleanup.
    static Zones* Get();
    static void Initialize();
    static void Cleanup();
};

// Wind in a scene: a directional zone blows everywhere along its transform's
// forward axis, a spherical zone from its position within m_Radius. Listed in
// WindZoneList while enabled and active.
class WindZone : public Behaviour
{
public:
    static constexpr int32_t kClassID = 182;

    enum Mode : int32_t
    {
        kDirectional = 0,
        kSpherical = 1,
    };

    explicit WindZone(MemoryLabel label);

    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();
    // The zone list and the tree wind manager.
    static void InitializeClass();
    static void CleanupClass();
    static Object* Produce(MemoryLabel label, CreationMode mode);

    // The zone's wind at the bounds: false when a spherical zone does not
    // reach them. The strength is m_WindMain, not attenuated by distance.
    bool GetWindAt(const AABB& bounds, Vector3f& direction, float& strength) const;
    // World position and forward axis (the transform's third column, scale
    // kept); identity values without a transform.
    Vector3f GetWorldPosition() const;
    Vector3f GetWorldForward() const;

    int32_t m_Mode;
    float m_Radius;
    float m_WindMain;
    float m_WindTurbulence;
    float m_WindPulseMagnitude;
    float m_WindPulseFrequency;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    ListNode<WindZone> m_ListNode;
};

// Calls visit(zone) for every listed zone, in list order.
template <class Visit>
void ForEachWindZone(Visit&& visit)
{
    const WindZoneList::Zones* zones = WindZoneList::Get();
    if (zones == nullptr)
        return;
    for (const ListNode<WindZone>* node = zones->first(); node != nullptr && node != zones->end();
         node = node->GetNext())
        visit(*node->GetOwner());
}

// Sum of direction * m_WindMain over the listed zones of the given mode that
// reach the bounds.
Vector3f SumWindZones(const AABB& bounds, int32_t mode);
